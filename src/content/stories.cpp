// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/stories.h"

#include "platform/resources.h"
#include "storage/cipher.h"
#include "storage/modules.h"
#include "storage/readahead.h"
#include "util/errors.h"
#include "util/fileutils.h"

const char* const kStoryModuleFile = "HVModule.dll";

TProphetsHelper::TProphetsHelper(std::string moduleFile, TQuranHelper* quranModule,
                                 std::string expectedSignature)
    : FModuleFile(std::move(moduleFile)), FExpectedSignature(std::move(expectedSignature)),
      FQuranModule(quranModule) {}

TProphetsHelper::~TProphetsHelper() = default;

std::string TProphetsHelper::GetName() {
    return "Prophets Biographies Module";
}

bool TProphetsHelper::Verify() {
    // Reports the failure itself as well as returning false.
    bool ok = FileSignature(ProgramFolder() + FModuleFile) == FExpectedSignature;
    if (!ok) FatalVerificationFailure();
    return ok;
}

TProphetStory& TProphetsHelper::StoryRef(int32_t prophet) {
    // Prophets are numbered 1 to 29 and stored at FStories[0] to [28]; any other number throws.
    if (prophet < 1 || prophet > 29) throw ERangeError();
    return FStories[static_cast<size_t>(prophet - 1)];
}

const TProphetStory& TProphetsHelper::Story(int32_t prophet) const {
    if (prophet < 1 || prophet > 29) throw ERangeError();
    return FStories[static_cast<size_t>(prophet - 1)];
}

void TProphetsHelper::LoadAll() {
    FModuleHandle = std::make_unique<TResourceLibrary>();
    FModuleHandle->Open(ProgramFolder() + FModuleFile);
    // Each resource HV1 to HV29 is checked before it is loaded; the first missing one reports
    // failure and stops, leaving earlier stories loaded and later ones not.
    for (int32_t n = 1; n <= 29; ++n) {
        if (!FModuleHandle->HasResource("HV" + std::to_string(n), "HVDATA")) {
            FatalVerificationFailure();
            return;
        }
        TStringList scratch;
        // LoadStory wants a list to copy into; this one is discarded.
        LoadStory(n, &scratch);
    }
}

void TProphetsHelper::LoadStory(int32_t prophet, TStringList* list) {
    TProphetStory& story = StoryRef(prophet);
    // The current prophet changes even when the story is already cached.
    FCurrentProphet = prophet;
    if (story.Loaded) {
        if (list) *list = story.Lines;
        return;
    }
    std::string bytes;
    if (!FModuleHandle || !FModuleHandle->ReadResource("HV" + std::to_string(prophet), "HVDATA", bytes))
        throw EHalvoraError("Story resource HV" + std::to_string(prophet) + " not found");
    TStringList lines;
    // When TakeReadAhead returns false, the raw resource bytes are split and deciphered here
    // instead.
    if (!TakeReadAhead(FModuleFile + ":HV" + std::to_string(prophet), bytes, lines)) {
        lines = ReadTextLines(bytes);
        DecipherLines(lines);
    }
    std::string joined;
    for (auto& l : lines) {
        // A line of exactly "++" becomes a blank line.
        joined += l == "++" ? std::string() : l;
        joined += "\r\n";
    }
    story.Lines = SplitLines(joined);
    if (list) *list = story.Lines;
    // Starts at -1 so the first topic gets index 0; an excerpt before any topic keeps -1.
    int32_t counter = -1;
    for (auto& line : story.Lines) {
        // A line holding both markers yields a topic and an excerpt.
        if (Contains("<[", line)) {
            ++counter;
            line = Trim(line);
            story.Topics.push_back({TextBetween(line, "<[", "]>"), counter});
        }
        if (Contains("<<", line)) {
            line = Trim(line);
            // The trimmed line is kept as the excerpt's SourceLine, which StoryPageBody later
            // finds and replaces.
            story.Excerpts.push_back({ParseExcerptMarker(line), line, counter});
        }
    }
    story.Loaded = true;
}

std::string TProphetsHelper::StoryPageBody(int32_t prophet, bool recitationLinks,
                                           TQuranArabicHelper* arabic) {
    TStringList lines;
    LoadStory(prophet, &lines);
    std::string text;
    for (const auto& l : lines) {
        text += l;
        text += "\r\n";
    }
    // Line breaks become <BR> before topic markup, so headings are matched in the joined page
    // text.
    text = ReplaceAll(text, "\r\n", "<BR>");
    const TProphetStory& story = Story(prophet);
    for (size_t k = 0; k < story.Topics.size(); ++k) {
        const std::string& t = story.Topics[k].Title;
        // Anchor SUBTOPIC_k matches the topic's index in Topics; every occurrence of the marker
        // text is replaced.
        text = ReplaceAll(text, "<[" + t, "<BR><A NAME=SUBTOPIC_" + std::to_string(k) + "></A><B>" + t);
        text = ReplaceAll(text, t + "]>", t + "</B><HR SIZE=1 NOSHADE COLOR=SILVER>");
    }
    for (size_t k = 0; k < story.Excerpts.size(); ++k) {
        const TQuranExcerpt& e = story.Excerpts[k];
        try {
            if (!FQuranModule) throw EHalvoraError("No Qur'an module");
            std::string html =
                ExcerptHtml(*FQuranModule, e.Range, "Audio.jpg", recitationLinks, true, arabic);
            html = ReplaceAll(html, "\r\n\r\n", "<BR><BR>");
            std::string block =
                "<A NAME=QREF_" + std::to_string(k) + "></A>" +
                "<TABLE BORDER=1 CELLPADDING=3 CELLSPACING=0><TR><TD BGCOLOR=" + HtmlColor(15726069) +
                "><I>" + html + "</I></TD></TR></TABLE>";
            // Anchor QREF_k matches the excerpt's index in Excerpts.
            text = ReplaceAll(text, e.SourceLine, block);
        } catch (const std::exception&) {
            // The marker line stays in the page as it was.
        }
    }
    return text;
}

TOutline TProphetsHelper::FillOutline(int32_t prophet, bool composite) {
    const TProphetStory& story = Story(prophet);
    TOutline nodes;
    // The root is node 0 with parent -1; topic k becomes node 1 + k under the root.
    nodes.push_back({ProphetName(prophet, 2) + kPeaceBeUponHim, kOutlineRoot, 0, 0, -1});
    for (const auto& t : story.Topics)
        nodes.push_back({t.Title, kOutlineTopic, 1, 1, 0});
    if (composite) {
        int topics = static_cast<int>(story.Topics.size());
        for (const auto& e : story.Excerpts) {
            // Without any heading the excerpts hang under the root itself.
            int parent = topics == 0 ? 0 : 1 + std::clamp<int>(e.TopicIndex, 0, topics - 1);
            nodes.push_back({FormatVerseRange(e.Range, true), kOutlineQuranRef, 0, 0, parent});
        }
    }
    return nodes;
}

std::string TProphetsHelper::TopicTitle(int32_t prophet, int32_t index) {
    const TProphetStory& story = Story(prophet);
    if (index < 0 || index >= static_cast<int32_t>(story.Topics.size())) throw ERangeError();
    return story.Topics[static_cast<size_t>(index)].Title;
}

int32_t TProphetsHelper::FindTopic(int32_t prophet, const std::string& title) {
    const TProphetStory& story = Story(prophet);
    for (size_t i = 0; i < story.Topics.size(); ++i)
        if (SameText(story.Topics[i].Title, title)) return static_cast<int32_t>(i);
    return -1;
}

TQuranExcerpt TProphetsHelper::GetExcerpt(int32_t prophet, int32_t index) {
    const TProphetStory& story = Story(prophet);
    if (index < 0 || index >= static_cast<int32_t>(story.Excerpts.size())) throw ERangeError();
    return story.Excerpts[static_cast<size_t>(index)];
}

std::string TProphetsHelper::ExcerptRefText(int32_t prophet, int32_t index) {
    return FormatVerseRange(GetExcerpt(prophet, index).Range, true);
}

int32_t TProphetsHelper::FindExcerpt(int32_t prophet, const std::string& refText) {
    const TProphetStory& story = Story(prophet);
    for (size_t i = 0; i < story.Excerpts.size(); ++i)
        if (SameText(FormatVerseRange(story.Excerpts[i].Range, true), refText))
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TProphetsHelper::TopicCount(int32_t prophet) {
    // Story does not load, so these counts reflect only what LoadStory has filled in.
    return static_cast<int32_t>(Story(prophet).Topics.size());
}

int32_t TProphetsHelper::ExcerptCount(int32_t prophet) {
    return static_cast<int32_t>(Story(prophet).Excerpts.size());
}
