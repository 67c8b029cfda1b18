#include "PageHost.h"

namespace PageHost {

void prepare()
{
}

void adopt(QWidget &)
{
}

} // namespace PageHost
