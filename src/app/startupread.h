// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The module texts the first showing of the main window loads, read ahead
// on a worker thread while the program builds its windows.
#include <string>

// Reads from the program folder as it is when called.
void StartModuleReadAhead();
