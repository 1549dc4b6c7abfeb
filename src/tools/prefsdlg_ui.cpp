// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/prefsdlg_ui.h"

#include "controls/look.h"

#include "app/appbase.h"
#include "controls/vrnbutton.h"
#include "desktop/dialogs_ui.h"
#include "desktop/qtstrings_ui.h"
#include "shell/msgdlg_ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>

// Set by the first TfrmPrefsDlg at the end of its constructor and cleared only by that instance's
// destructor.
TfrmPrefsDlg* frmPrefsDlg = nullptr;

namespace {

// These texts label the list items and are also the keys that ShowSettings, ReadControls and the
// itemChanged handler match on. Changing one here changes all three uses together.
const char* const kTipsItem = "Show tips on startup";
const char* const kMaximiseItem = "Maximise on startup";
const char* const kNewsItem = "News on startup (if connected)";
const char* const kLineLengthItem = "Limit the line length";
const char* const kArabicItem = "Show the Arabic text of Qur'an verses";
// The general options' list holds five items: one line more than the form's
// four-line list, and everything below it one line lower.
constexpr int kExtraLine = 15;
// Used in the radio buttons' object names: BuildColourPanel makes "rbGold" in the scheme panel and
// "rbGold2" in the highlight panel.
const char* const kColourNames[6] = {"Grn", "Gold", "Aqua", "Blue", "Prpl", "Silver"};
// What a screen reader says for each colour.
const char* const kColourSpokenNames[6] = {"Green", "Gold", "Aqua", "Blue", "Purple", "Silver"};
// The swatches' names, Green to Silver, in each panel.
const int kSchemeShapes[6] = {3, 2, 4, 7, 6, 5};
// Index i in every one of these tables is the same colour as index i of kSwatchColours and the
// radio's "tag".
const int kHighlightShapes[6] = {9, 8, 10, 13, 12, 11};

// A colour swatch with a white outline; a press checks the radio button below it.
class TSwatch : public QWidget {
public:
    TSwatch(const QColor& colour, QWidget* parent) : QWidget(parent), FColour(colour) {
        setFixedSize(14, 14);
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> OnMouseDown;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), FColour);
        p.setPen(Qt::white);
        // adjusted(0, 0, -1, -1) keeps the 1-pixel outline inside the 14x14 widget. Without it,
        // the right and bottom edges would fall outside and not show.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Only left presses act, and the base handler is not called.
        if (e->button() == Qt::LeftButton && OnMouseDown) OnMouseDown();
    }

private:
    QColor FColour;
};

// Draws each item's check box white with a black tick: on the list's black
// background the style's own box would vanish.
class TCheckItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Items without a check indicator are drawn by the style unchanged. For checkable items, the
    // delegate draws its own box in the indicator's area and then clears HasCheckIndicator. It
    // also moves the rect's left edge 5 pixels past that area, so the style draws only the text
    // beside the box.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        // The side is the smallest of the area's width, the area's height and 13, centred on the
        // area's vertical middle. For a 20-pixel-high area, that is a 13-pixel box starting 6
        // pixels above the centre line.
        const int side = std::min({area.width(), area.height(), 13});
        const QRect box(area.left(), area.center().y() - side / 2, side, side);
        painter->save();
        painter->fillRect(box, Qt::white);
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        if (opt.checkState == Qt::Checked) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(QPen(Qt::black, 2));
            // The tick is drawn inside the box inset by 3 pixels (a 7-pixel square for a 13-pixel
            // box). It runs from the middle of the left edge down to 40% across the bottom, then
            // up to the top-right corner.
            const QRectF r = QRectF(box).adjusted(3, 3, -3, -3);
            painter->drawPolyline(
                QPolygonF({QPointF(r.left(), r.center().y()), QPointF(r.left() + r.width() * 0.4, r.bottom()),
                           QPointF(r.right(), r.top())}));
        }
        // Restoring drops the pen and antialiasing before the style draws the text.
        painter->restore();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.rect.setLeft(area.right() + 5);
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
};

// Does nothing when there is no main window.
void ApplyToMainWindow(const THVPrefs& r) {
    if (AppfrmMain) AppfrmMain->ApplySettings(r);
}

} // namespace

// FWorking starts as a copy of the stored settings. The height, the list and every control below
// the list all add kExtraLine.
TfrmPrefsDlg::TfrmPrefsDlg(QWidget* parent) : QDialog(parent), FWorking(StoredPrefs()) {
    setObjectName("frmPrefsDlg");
    setWindowTitle("Preferences");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(351, 281 + kExtraLine);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    lblHeading = Placed(HeadingLabel(this, "Halvora Options", {10, true}), {12, 8, 240, 20});
    Shape1 = new QWidget(this);
    Shape1->setGeometry(12, 31, 240, 1);
    Shape1->setAutoFillBackground(true);
    QPalette sp = Shape1->palette();
    sp.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    Shape1->setPalette(sp);

    Label1 = Placed(HeadingLabel(this, "General Options", {8, true}), {12, 40, 240, 16});
    chklbxGen = new QListWidget(this);
    chklbxGen->setAccessibleName("General Options");
    chklbxGen->setGeometry(12, 58, 240, 62 + kExtraLine);
    chklbxGen->setFont(ProgramFont(8));
    chklbxGen->setFrameShape(QFrame::Box);
    chklbxGen->setItemDelegate(new TCheckItemDelegate(chklbxGen));
    {
        QPalette lp = chklbxGen->palette();
        lp.setColor(QPalette::Base, Qt::black);
        lp.setColor(QPalette::Text, Qt::white);
        lp.setColor(QPalette::WindowText, Qt::white);
        chklbxGen->setPalette(lp);
    }

    // A display option shows at once, as a colour does.
    connect(chklbxGen, &QListWidget::itemChanged, this, Reported([this](QListWidgetItem* item) {
                if (!FFilling && (item->text() == QLatin1String(kArabicItem) ||
                                  item->text() == QLatin1String(kLineLengthItem)))
                    ColourClick();
            }));

    Label2 = Placed(HeadingLabel(this, "Colour Scheme", {8, true}), {12, 128 + kExtraLine, 240, 16});
    pnlColorScheme = new QFrame(this);
    pnlColorScheme->setGeometry(12, 146 + kExtraLine, 157, 45);
    Label3 = Placed(HeadingLabel(this, "Text Highlight Colour", {8, true}), {12, 198 + kExtraLine, 240, 16});
    pnlColorWordHL = new QFrame(this);
    pnlColorWordHL->setGeometry(12, 216 + kExtraLine, 157, 45);
    // An empty suffix selects the scheme shapes and names; "2" selects the highlight ones.
    BuildColourPanel(pnlColorScheme, SchemeRadios, SchemeSwatches, "");
    BuildColourPanel(pnlColorWordHL, HighlightRadios, HighlightSwatches, "2");
    // The form's design choice; a stored value that matches no button keeps it.
    SchemeRadios[scGold]->setChecked(true);
    HighlightRadios[scGold]->setChecked(true);
    for (auto* radios : {&SchemeRadios, &HighlightRadios})
        for (QRadioButton* rb : *radios)
            connect(rb, &QRadioButton::toggled, this, Reported([this](bool on) {
                        // The button being unchecked also emits toggled with false, which is
                        // ignored here, so each switch of colour previews once.
                        if (on) ColourClick();
                    }));

    pnlRightBtns = new QWidget(this);
    pnlRightBtns->setGeometry(264, 0, 87, 281 + kExtraLine);
    pnlRightBtns->setAutoFillBackground(true);
    QPalette rp = pnlRightBtns->palette();
    rp.setColor(QPalette::Window, LookColour(kColourCharcoal));
    pnlRightBtns->setPalette(rp);
    btnOK = new TVrnButton("OK", pnlRightBtns);
    btnOK->setGeometry(6, 12, 75, 24);
    btnOK->SetModalResult(mrOk);
    btnCancel = new TVrnButton("Cancel", pnlRightBtns);
    btnCancel->setGeometry(6, 42, 75, 24);
    btnCancel->SetModalResult(mrCancel);
    btnDefaults = new TVrnButton("Defaults", pnlRightBtns);
    btnDefaults->setGeometry(6, 245 + kExtraLine, 75, 24);
    for (TVrnButton* b : {btnOK, btnCancel, btnDefaults})
        b->setFont(ProgramFont(8));
    connect(btnOK, &QPushButton::clicked, this, Reported([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Reported([this] { btnCancelClick(); }));
    connect(btnDefaults, &QPushButton::clicked, this, Reported([this] { btnDefaultsClick(); }));

    // The global is set only once every control exists.
    if (!frmPrefsDlg) frmPrefsDlg = this;
}

TfrmPrefsDlg::~TfrmPrefsDlg() {
    if (frmPrefsDlg == this) frmPrefsDlg = nullptr;
}

// The six swatch/radio pairs step 24 pixels right from x 8. Colour 2, for example, has its swatch
// at (56, 6) and its radio at (55, 23). Both the group id and the "tag" property hold i, which
// ReadControls stores as the colour index.
void TfrmPrefsDlg::BuildColourPanel(QFrame* panel, std::array<QRadioButton*, 6>& radios,
                                    std::array<QWidget*, 6>& swatches, const char* suffix) {
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::black);
    panel->setPalette(pal);
    auto* group = new QButtonGroup(panel);
    group->setExclusive(true);
    // A non-empty suffix marks the highlight panel.
    const int* shapes = suffix[0] ? kHighlightShapes : kSchemeShapes;
    for (int i = 0; i < 6; ++i) {
        const int left = 8 + 24 * i;
        auto* swatch = new TSwatch(ColorFromRef(kSwatchColours[static_cast<size_t>(i)]), panel);
        swatch->setObjectName(QString("Shape%1").arg(shapes[i]));
        swatch->move(left, 6);
        auto* rb = new QRadioButton(panel);
        rb->setObjectName(QString("rb%1%2").arg(kColourNames[i], suffix));
        rb->setProperty("tag", i);
        rb->setGeometry(left - 1, 23, 16, 16);
        rb->setCursor(Qt::PointingHandCursor);
        group->addButton(rb, i);
        // The swatch only checks its radio; the radio's toggled signal then runs the preview.
        swatch->OnMouseDown = [rb] { rb->setChecked(true); };
        const QString spoken =
            QString("%1: %2").arg(suffix[0] ? "Highlight colour" : "Colour scheme", kColourSpokenNames[i]);
        rb->setAccessibleName(spoken);
        swatch->setAccessibleName(spoken);
        radios[static_cast<size_t>(i)] = rb;
        swatches[static_cast<size_t>(i)] = swatch;
    }
}

void TfrmPrefsDlg::Execute() {
    // Reloads the stored settings on each call, so preview changes from an earlier showing are not
    // carried over.
    FWorking = StoredPrefs();
    ShowSettings(FWorking);
}

void TfrmPrefsDlg::ShowSettings(THVPrefs r) {
    // Items being added are not the reader's changes: no preview until the list is whole.
    FFilling = true;
    chklbxGen->clear();
    auto add = [this](const char* text, bool checked) {
        auto* item = new QListWidgetItem(text, chklbxGen);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    };
    add(kTipsItem, r.StartUpTips);
    add(kMaximiseItem, r.Maximise);
    add(kNewsItem, r.NewsOnStart);
    add(kLineLengthItem, r.LimitLineLength);
    add(kArabicItem, r.ShowArabic);
    FFilling = false;
    // A button that becomes checked previews at once.
    for (QRadioButton* rb : SchemeRadios)
        if (rb->property("tag").toInt() == r.ColorScheme) rb->setChecked(true);
    for (QRadioButton* rb : HighlightRadios)
        if (rb->property("tag").toInt() == r.ColorWordHL) rb->setChecked(true);
    // When called again while open (from Defaults), this only refreshes the controls. Otherwise it
    // centres the dialog and runs it modally.
    if (isVisible()) return;
    // Subtracting the dialog's own centre puts its middle at the middle of the screen's available
    // area.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    ExecModal(*this);
}

void TfrmPrefsDlg::ReadControls() {
    // Finds an item by exact text; if no item has that text, it reads as unchecked.
    auto checked = [this](const char* text) {
        for (int i = 0; i < chklbxGen->count(); ++i)
            if (chklbxGen->item(i)->text() == QLatin1String(text))
                return chklbxGen->item(i)->checkState() == Qt::Checked;
        return false;
    };
    FWorking.StartUpTips = checked(kTipsItem);
    FWorking.Maximise = checked(kMaximiseItem);
    FWorking.NewsOnStart = checked(kNewsItem);
    FWorking.LimitLineLength = checked(kLineLengthItem);
    FWorking.ShowArabic = checked(kArabicItem);
    // The checked button's tag (0 to 5) becomes the index. If no button is checked, the field
    // keeps its previous value.
    for (QRadioButton* rb : SchemeRadios)
        if (rb->isChecked()) FWorking.ColorScheme = static_cast<uint8_t>(rb->property("tag").toInt());
    for (QRadioButton* rb : HighlightRadios)
        if (rb->isChecked()) FWorking.ColorWordHL = static_cast<uint8_t>(rb->property("tag").toInt());
}

void TfrmPrefsDlg::ColourClick() {
    ReadControls();
    // Previews only: the main window gets the working copy, and the stored settings are left
    // untouched.
    ApplyToMainWindow(FWorking);
}

void TfrmPrefsDlg::btnOKClick() {
    ReadControls();
    // Stores and saves first, then applies the stored copy so the main window matches what was
    // saved. This method itself does not close the dialog.
    StoredPrefs() = FWorking;
    SaveSettings();
    ApplyToMainWindow(StoredPrefs());
}

void TfrmPrefsDlg::btnCancelClick() {
    // Reapplying the stored settings undoes any preview made since they were last saved.
    ApplyToMainWindow(StoredPrefs());
}

void TfrmPrefsDlg::reject() {
    // Escape and the window's close undo the preview as Cancel does.
    btnCancelClick();
    QDialog::reject();
}

void TfrmPrefsDlg::btnDefaultsClick() {
    // The defaults are shown and previewed but not stored. OK stores them; Cancel reapplies the
    // stored settings.
    FWorking = DefaultPrefs();
    ShowSettings(FWorking);
}
