/*
 * Both hooks are empty here, so callers need no platform test.
 */
#include "PageHost.h"

namespace PageHost {

void prepare()
{
}

void adopt(TForm1 &)
{
}

} // namespace PageHost
