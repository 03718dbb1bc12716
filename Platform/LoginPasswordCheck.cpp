/*
 * Defines the interface's destructor out of line, which anchors its vtable in this library.
 */
#include "LoginPasswordCheck.h"

LoginPasswordCheck::~LoginPasswordCheck() = default;
