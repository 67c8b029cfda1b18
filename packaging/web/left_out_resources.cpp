// Qt Widgets registers its bitmaps of the standard icons by name, which a
// static link must then define. The browser build leaves those bitmaps out
// (packaging/Web.cmake), so here is a registration that registers nothing.
int qInitResources_qstyle();
int qCleanupResources_qstyle();

int qInitResources_qstyle()
{
    return 1;
}

int qCleanupResources_qstyle()
{
    return 1;
}
