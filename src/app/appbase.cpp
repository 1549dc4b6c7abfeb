// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appbase.h"

// Defines the application-wide window references; each starts null until a window assigns it.
TfrmMainBase* AppfrmMain = nullptr;
TfrmInitBase* AppfrmInit = nullptr;
TfrmBookmarksBase* AppfrmBookmarks = nullptr;
