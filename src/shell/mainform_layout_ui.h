// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's static layout: its regions and components, created and
// placed, with nothing connected.
class TfrmMain;

void BuildMainWindowLayout(TfrmMain& w);
// The window's minimum size (880 by 670) shrunk to the available area of the
// screen it is on, and its size with it: on a small or scaled screen every
// control stays reachable.
void FitMinimumToScreen(TfrmMain& w);
