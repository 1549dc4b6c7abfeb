// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's static layout: its regions and components, created and
// placed, with nothing connected.
class TfrmMain;

void BuildMainWindowLayout(TfrmMain& w);
