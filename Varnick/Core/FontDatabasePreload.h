#pragma once

#include <thread>

// Loads the font database on a thread of its own while the application builds its objects. The
// first text the main window lays out would otherwise wait, on the road from start to settings
// window, for the system's font configuration to be read (several milliseconds); the font
// database is safe to use from any thread, and the main thread's first use waits only for what
// is left. Made after the application object and gone before it: the thread is joined.
class FontDatabasePreload {
public:
    FontDatabasePreload();
    ~FontDatabasePreload();
    FontDatabasePreload(const FontDatabasePreload &) = delete;
    FontDatabasePreload &operator=(const FontDatabasePreload &) = delete;

private:
    std::thread thread_;
};
