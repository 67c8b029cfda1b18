#include "Accessibility.h"
#include "Application.h"
#include "PageHost.h"
#include "PageZoom.h"
#include "TForm1.h"

// The browser's entry. There exec() never returns: it hands the page back to
// the browser and leaves the frames below it as they stand, to be run on by
// the browser's events. So nothing here has a destructor: a frame that must
// clean up reaches Qt through a wrapper that, as control goes back to the
// browser, gives the stack above it to whatever runs next, and the event
// loop Qt keeps there would be written over (the program then fails as it
// quits). The application and the window live until the page goes.
int main(int argc, char **argv)
{
    PageZoom::countPinch();
    auto *app = new Application(argc, argv);
    PageHost::prepare();
    auto *form = new TForm1;
    Accessibility::follow(*form);
    PageHost::adopt(*form);
    form->show();
    return app->exec();
}
