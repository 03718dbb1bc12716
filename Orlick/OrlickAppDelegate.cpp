#include "OrlickAppDelegate.h"

OrlickAppDelegate::OrlickAppDelegate()
{
    outlets_.setupUi(&window_);
}
