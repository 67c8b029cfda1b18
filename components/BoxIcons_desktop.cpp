#include "BoxIcons.h"

namespace BoxIcons {

void apply(QMessageBox &)
{
}

} // namespace BoxIcons
