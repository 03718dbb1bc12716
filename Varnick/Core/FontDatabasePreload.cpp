/*
 * Lists the font families on a worker thread, which the destructor joins.
 */
#include "FontDatabasePreload.h"

#include <QFontDatabase>
#include <QStringList>

FontDatabasePreload::FontDatabasePreload() : thread_([] { (void)QFontDatabase::families(); })
{
}

FontDatabasePreload::~FontDatabasePreload()
{
    thread_.join();
}
