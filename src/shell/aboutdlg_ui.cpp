// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/aboutdlg_ui.h"

#include "controls/look.h"

#include "app/appbase.h"
#include "content/quran.h"
#include "content/surahs.h"
#include "controls/vrnbutton.h"
#include "controls/vrnurllabel.h"
#include "desktop/dialogs_ui.h"
#include "desktop/pictures_ui.h"
#include "desktop/qtstrings_ui.h"
#include "shell/msgdlg_ui.h"

#include <QFrame>
#include <QLabel>
#include <QRandomGenerator>

// Set by the first dialog built and cleared by its destructor; the main window's calligraphy click
// opens the dialog through it.
TfrmAboutDlg* frmAboutDlg = nullptr;

namespace {

struct TQuote {
    const char* Ref;
    const char* Caption;
};
// Four entries, matching the 0 to 3 check in Quotation and bounded(4) in showEvent; each caption
// is added after the formatted reference.
const TQuote kQuotes[4] = {
    {"014.004", "...Allah's Messengers sent to teach us"},
    {"002.256", "...No compulsion in religion, right succeeds over wrong"},
    {"004.136", "...Do not reject Almighty Allah's Messengers, Angels, Books"},
    {"004.165", "...Allah's Messengers have recieved Divine Inspiration"},
};

} // namespace

TfrmAboutDlg::TfrmAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAboutDlg");
    // A customized frame with only a title hint leaves out the title bar's close button, so the OK
    // button is the visible way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(426, 392);
    FillBackground(this, Qt::black);
    // Only the first instance registers; a second leaves the global on the first.
    if (!frmAboutDlg) frmAboutDlg = this;

    Image1 = new QLabel(this);
    // Centres the 353-pixel picture in the 426-pixel dialog: (426 - 353) / 2 = 36.
    Image1->setGeometry((426 - 353) / 2, 12, 353, 81);
    Image1->setPixmap(QPixmap::fromImage(Artwork("About.png")));

    lblBismillah = Placed(HeadingLabel(this, "\"In the Name of Allah, Most Gracious, Most Merciful\"",
                                       {8, true, Qt::white, false, true}),
                          {14, 100, 398, 16});
    lblBismillah->setAlignment(Qt::AlignCenter);
    auto* line = new QFrame(this);
    line->setGeometry(14, 122, 398, 1);
    line->setStyleSheet("background: #808080;");

    lblQuote = new QLabel(this);
    lblQuote->setGeometry(14, 130, 397, 117);
    QFont italic = ProgramFont(8);
    italic.setItalic(true);
    lblQuote->setFont(italic);
    lblQuote->setStyleSheet("color: white; background: transparent;");
    lblQuote->setWordWrap(true);
    lblQuote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblCredits = Placed(HeadingLabel(this,
                                     "Halvora reader software by the Halvora developers.\n"
                                     "Sample edition written for Halvora; Qur'an verses from the "
                                     "Saheeh International translation (quran-json 3.1.2).\n"
                                     "Before passing copies on, read the Distribution page: the "
                                     "translation's terms are its publisher's.",
                                     {8, false, kSilver, false, true}),
                        {14, 254, 398, 70});

    lblURLTarnwick = new TVrnURLLabel(this);
    lblURLTarnwick->SetURL("halvora.example.org");
    lblURLTarnwick->setText("halvora.example.org");
    lblURLTarnwick->setGeometry(14, 330, 250, 18);
    {
        QFont f = ProgramFont(8);
        lblURLTarnwick->SetNormalFont({f, QColor(0xC0, 0xC0, 0xC0)});
        f.setUnderline(true);
        lblURLTarnwick->SetHighlightFont({f, Qt::white});
    }
    lblURLTarnwick->setToolTip("Visit the Halvora web site");
    lblURLTarnwick->SetOnClick(
        [this] { TVrnURLLabel::OpenAddress(lblURLTarnwick->URLType(), lblURLTarnwick->URL()); });

    btnOK = new TVrnButton("OK", this);
    // Bottom right with 14-pixel margins: x = 426 - 14 - 75 = 337, y = 392 - 14 - 25 = 353.
    btnOK->setGeometry(426 - 14 - 75, 392 - 14 - 25, 75, 25);
    btnOK->SetModalResult(mrOk);
    btnOK->setDefault(true);
    // done(mrOk) ends the modal run with mrOk as its result.
    connect(btnOK, &QPushButton::clicked, this, Reported([this] { done(mrOk); }));
}

TfrmAboutDlg::~TfrmAboutDlg() {
    if (frmAboutDlg == this) frmAboutDlg = nullptr;
}

std::string TfrmAboutDlg::Quotation(int entry) const {
    // A missing module or an entry outside 0 to 3 gives an empty string before the table is
    // indexed.
    if (!FQuran || entry < 0 || entry > 3) return {};
    const TQuote& q = kQuotes[entry];
    int32_t s = 0, v = 0;
    // The surah and verse numbers from the reference feed the printed reference and the surah
    // title; the verse text itself is looked up by the reference string.
    ParseVerseRef(q.Ref, s, v);
    std::string text = QuoteText(FQuran->VerseTextByRef(q.Ref));
    // A blank line parts the verse from its attribution, which ends with the entry's caption.
    return text + "\r\n\r\n" + FormatQuranQuote(FormatVerseRef(s, v), SurahTitle(s, 2), "") + q.Caption;
}

void TfrmAboutDlg::showEvent(QShowEvent* e) {
    setWindowTitle(QString("%1 %2").arg(kAppName, kAppVersion));
    std::string quote;
    try {
        // bounded(4) gives 0 to 3, a new pick on each showing.
        quote = Quotation(static_cast<int>(QRandomGenerator::global()->bounded(4)));
    } catch (const std::exception&) {
        quote.clear(); // a translation that cannot answer leaves the quotation empty
    }
    lblQuote->setText(FromAnsiLines(quote));
    QDialog::showEvent(e);
}
