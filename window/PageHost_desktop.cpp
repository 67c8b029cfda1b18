#include "PageHost.h"

namespace PageHost {

void adopt(QWidget &)
{
}

} // namespace PageHost
