// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built sample edition's modules, loaded as start-up loads them but
// without a start-up window.
#include "app/appbase.h"
#include "content/documents.h"
#include "content/glossary.h"
#include "content/quran.h"
#include "content/stories.h"
#include "util/fileutils.h"

struct TBenchEdition {
    struct NoProgress : TfrmInitBase {
        void SetProgressMax(int32_t) override {}
        void SetProgress(int32_t) override {}
    };

    NoProgress init;
    TQuranDLLHelper quran;
    TProphetsHelper stories{"HVModule.dll", &quran};
    TMainDocManager docs;
    TGlossaryHelper glossary{ProgramFolder() + "QGloss.dbx"};

    // The modules the reader loads before its window shows.
    void LoadModules() {
        AppfrmInit = &init;
        quran.Load();
        stories.LoadAll();
        OpenBuiltInDocuments(docs);
        docs.LoadAll();
        glossary.Load();
        AppfrmInit = nullptr;
    }
};
