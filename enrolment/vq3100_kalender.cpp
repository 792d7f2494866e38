/*
 * Shows a month calendar in which each day carries a type, with a picker to change it and a block
 * of totals below. The grid holds the selected date, the field calendar holds the types, and the
 * frame passes events between them. Choices from the picker and the letter keys run through
 * DayTypeComboChange to storeType, which writes the type and refreshes the display. Moving to
 * another date runs through DateChanged instead. Which types and totals appear depends on the
 * shared grundkalender::DayTypeSet, read anew at each layout.
 */
#include "enrolment/vq3100_kalender.h"

#include "core/calendar/calendar_days.h"
#include "core/calendar/field_kalender.h"
#include "shell/dialog_service.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// Keys that parse as a number are day types; the others are computed totals. The constructor
// creates labels for exactly these keys, so a key used in placementsOf must be listed here too, or
// its map entry would have no labels.
const QString totalKeys[] = {"0", "1",        "2",         "3",           "4",       "5",
                             "6", "Elevdage", "Skoledage", "Arbejdsdage", "DageIAlt"};

// Where one total stands. The line is measured from the bottom edge, so the block follows the
// frame's height.
struct Placement
{
    QString key;
    int line;   // pixels above the bottom
    int column; // pixels from the left
};

QList<Placement> placementsOf(int set)
{
    if (set == 0)
        return {{"0", 61, 7},           {"1", 61, 132}, {"Elevdage", 61, 382},    {"2", 47, 7},
                {"Skoledage", 47, 382}, {"3", 33, 7},   {"Arbejdsdage", 33, 382}, {"4", 19, 7},
                {"6", 19, 132},         {"5", 19, 257}, {"DageIAlt", 19, 382}};
    if (set == 1)
        return {{"0", 61, 7}, {"4", 61, 382}, {"2", 47, 7},           {"6", 47, 382},
                {"3", 33, 7}, {"5", 33, 382}, {"Arbejdsdage", 19, 7}, {"DageIAlt", 19, 382}};
    return {{"0", 61, 7}, {"6", 61, 382},        {"1", 47, 7},          {"5", 47, 382},
            {"2", 33, 7}, {"DageIAlt", 33, 382}, {"Arbejdsdage", 19, 7}};
}

QString fixedCaption(const QString &key)
{
    if (key == u"Elevdage")
        return QStringLiteral("Elevdage ialt");
    if (key == u"Skoledage")
        return QStringLiteral("Skoledage");
    if (key == u"Arbejdsdage")
        return QStringLiteral("Arbejdsdage");
    // Every remaining key ends here, so a new computed total needs its own test above.
    return QStringLiteral("Dage i alt");
}

// Changes a copy of the label's palette, so the colour applies to this label alone and overrides
// the white it inherits from the frame.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

} // namespace

TVQ3100Kalender::TVQ3100Kalender(QWidget *parent)
    : QFrame(parent)
{
    setAutoFillBackground(true);
    grid = new TKwCalendar(this);
    grid->setObjectName("KwCalendar");
    kalender = new TFieldKalender(this);
    kalender->setObjectName("TSystemFieldKalender");
    picker = new QComboBox(this);
    picker->setObjectName("cbDagType");
    picker->setFixedWidth(115);
    prevButton = new QPushButton(this);
    prevButton->setObjectName("btnForrige");
    nextButton = new QPushButton(this);
    nextButton->setObjectName("btnNaeste");
    caption = new QLabel(this);
    caption->setObjectName("lblCaption");
    caption->setAlignment(Qt::AlignCenter);
    pickerLabel = new QLabel(QStringLiteral("Vælg dagstype"), this);
    dayText = new QLabel(QStringLiteral("Særlig begivenhed"), this);
    dayText->setObjectName("lblDagTekst");
    dayText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The totals stand 70 pixels apart from their values: a small font keeps the captions whole.
    QFont small = font();
    // Sized in pixels because the labels have a fixed height of 14 pixels.
    small.setPixelSize(10);
    prevButton->setFont(small);
    nextButton->setFont(small);
    for (const QString &key : totalKeys) {
        TotalLabels &labels = totalLabels[key];
        labels.caption = new QLabel(this);
        labels.caption->setFont(small);
        labels.caption->setObjectName("lblTotal" + key);
        labels.value = new QLabel(this);
        labels.value->setFont(small);
        labels.value->setObjectName("lblVaerdi" + key);
    }

    connect(prevButton, &QPushButton::clicked, this, [this] { grid->PrevMonth(); });
    connect(nextButton, &QPushButton::clicked, this, [this] { grid->NextMonth(); });
    // The activated signal comes from the user's choice only, not from setCurrentIndex, so code
    // that moves the picker must call DayTypeComboChange itself if the type is to be stored.
    connect(picker, &QComboBox::activated, this, [this](int index) { DayTypeComboChange(index); });
    grid->OnChange = [this](TKwCalendar &) { DateChanged(); };
    grid->OnDblClick = [this](TKwCalendar &g) {
        if (OnDblClick)
            OnDblClick(g);
    };
    grid->OnKeyDown = [this](TKwCalendar &, int key, Qt::KeyboardModifiers modifiers,
                             bool &handled) {
        // The built-in keys go first and may mark the event handled. The outside handler is called
        // afterwards in either case.
        if (!handled)
            handled = CalendarKeyDown(key, modifiers);
        if (OnCalendarKeyDown)
            OnCalendarKeyDown(*grid, key, modifiers);
    };
    grid->OnWantCellParams = [this](TKwCalendar &g, const QDate &day, QString &text, QColor &font,
                                    QColor &brush) { wantCellParams(g, day, text, font, brush); };
    // When the field calendar reports a record change, both the counts and the painted days may be
    // out of date.
    kalender->OnChangeRecord = [this](TFieldKalender &) {
        UpdateTotals();
        grid->update();
    };
    // The size is set before BuildNavigation because that ends in LayoutControls, which computes
    // positions from the current width and height.
    resize(724, 551);
    BuildNavigation();
}

TVQ3100Kalender::~TVQ3100Kalender()
{
    // The field calendar is a child that Qt deletes only after this class's own members are gone.
    // Clearing the callback keeps a late record change from reaching UpdateTotals on a
    // half-destroyed object.
    kalender->OnChangeRecord = nullptr;
}

// The lower limit goes to the field calendar as its start date as well as to the grid. The totals
// stay untouched until the upper limit is valid too.
void TVQ3100Kalender::SetMinDate(const QDate &value)
{
    minDate = value;
    kalender->StartDate = value;
    grid->SetMinDate(value);
    UpdateTotals();
}

void TVQ3100Kalender::SetMaxDate(const QDate &value)
{
    maxDate = value;
    grid->SetMaxDate(value);
    UpdateTotals();
}

void TVQ3100Kalender::SetDataSource(memtable::MemTable *table)
{
    kalender->SetDataSet(table);
}

void TVQ3100Kalender::SetDataField(const QString &name)
{
    kalender->SetDataField(name);
}

void TVQ3100Kalender::SetStyle(TKwCalendarStyle value)
{
    grid->SetStyle(value);
    // Button texts, icons and colours all depend on the style, so they are rebuilt after the grid
    // has taken the new one.
    BuildNavigation();
}

QStringList TVQ3100Kalender::ComboBoxItems() const
{
    QStringList items;
    for (int i = 0; i < picker->count(); ++i)
        items << picker->itemText(i);
    return items;
}

// Sets up buttons and colours for the grid's style and then lays everything out. The closing
// LayoutControls call leads on through ApplyDayTypeSet to the texts, picker and totals, so this
// one call refreshes the whole frame.
void TVQ3100Kalender::BuildNavigation()
{
    QColor panelColour, headerColour, standardText;
    if (grid->Style() == tsStandard) {
        prevButton->setText(QStringLiteral("<< Måned"));
        nextButton->setText(QStringLiteral("Måned >>"));
        prevButton->setIcon(QIcon());
        nextButton->setIcon(QIcon());
        prevButton->setAutoRepeat(true);
        nextButton->setAutoRepeat(true);
        prevButton->setFlat(false);
        nextButton->setFlat(false);
        panelColour = QColor(0, 0, 128);
        headerColour = palette().color(QPalette::Button);
        standardText = Qt::black;
    } else {
        prevButton->setText(QStringLiteral(" Måned"));
        nextButton->setText(QStringLiteral(" Måned"));
        prevButton->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
        nextButton->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
        // Right-to-left layout puts the arrow after the text, so it stands at the outer edge of
        // the button.
        nextButton->setLayoutDirection(Qt::RightToLeft);
        prevButton->setToolTip(QStringLiteral("Forrige måned"));
        nextButton->setToolTip(QStringLiteral("Næste måned"));
        prevButton->setAutoRepeat(false);
        nextButton->setAutoRepeat(false);
        prevButton->setFlat(true);
        nextButton->setFlat(true);
        panelColour = QColor(88, 113, 179);
        headerColour = QColor(192, 201, 226);
        standardText = QColor(88, 113, 179);
    }
    QPalette p = palette();
    p.setColor(QPalette::Window, panelColour);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    // Children without colours of their own inherit this palette, which is what makes the captions
    // white on the panel colour.
    setPalette(p);
    grid->FixedColor = headerColour;
    grid->TextColorStandard = standardText;
    grid->BGColorHoliday = QColor(255, 128, 128);
    grid->TextColorHoliday = Qt::black;
    grid->BGColorSaturday = grid->BGColorSunday = QColor(255, 255, 225);
    grid->TextColorSaturday = Qt::black;
    grid->TextColorSunday = Qt::red;
    grid->BGColorSelected = grid->BGColorToday = Qt::white;
    grid->TextColorToday = Qt::blue;
    grid->ShowHolidayNames = true;
    grid->HolidayAlignment = caTopRight;
    grid->DateAlignment = caTopLeft;
    LayoutControls();
}

void TVQ3100Kalender::LayoutControls()
{
    const int w = width(), h = height();
    // The grid leaves 27 pixels above for the buttons and 68 below for totals and picker: at 724
    // by 551 it becomes 720 by 456. The lower bound of 0 keeps a very small frame from giving
    // negative sizes.
    grid->setGeometry(2, 27, std::max(0, w - 4), std::max(0, h - 27 - 68));
    prevButton->setGeometry(3, 3, 72, 25 - 2);
    nextButton->setGeometry(w - 3 - 72, 3, 72, 25 - 2);
    caption->setGeometry(3 + 72, 3, std::max(0, w - 2 * (3 + 72)), 22);
    picker->move(w - 115 - 8, h - 47);
    pickerLabel->setGeometry(w - 115 - 8, h - 47 - 16, 115, 16);
    dayText->setGeometry(w - 260, h - 19, 252, 16);
    ApplyDayTypeSet();
}

void TVQ3100Kalender::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    LayoutControls();
}

// Shows the totals of the current day type set and hides the rest, then refreshes their texts. It
// runs on every layout, so a changed set or Greenland flag takes effect at the next resize or
// rebuild.
void TVQ3100Kalender::ApplyDayTypeSet()
{
    // This is a global setting, so it reaches beyond this one calendar.
    kwcal::GreenlandHolidays = Greenland;
    const int set = grundkalender::DayTypeSet;
    // The captions' column is as wide as the longest day type's name, so that none is cut off;
    // the values keep the rest of the 125 pixels between two columns.
    int valueOffset = set == 3 ? 75 : 70;
    // All captions share one width, so the widest must be known before any is placed. The texts
    // are worked out here because the labels get theirs only in RefreshDayTypeTexts, at the end.
    for (const Placement &place : placementsOf(set)) {
        bool isType = false;
        const int type = place.key.toInt(&isType);
        const QString text = isType ? grundkalender::DayTypeName(set, type) : fixedCaption(place.key);
        const QLabel *caption = totalLabels[place.key].caption;
        valueOffset = std::max(valueOffset, caption->fontMetrics().horizontalAdvance(text) + 4);
    }
    // A widest caption of 80 pixels gives an offset of 84 and leaves 39 for the value. At 100 the
    // offset is 104, and the minimum of 30 applies instead of 19.
    const int valueWidth = std::max(30, 123 - valueOffset);
    // Everything is hidden first so that totals of a previously used set do not remain on screen.
    for (auto &[key, labels] : totalLabels) {
        labels.caption->hide();
        labels.value->hide();
    }
    for (const Placement &place : placementsOf(set)) {
        TotalLabels &labels = totalLabels[place.key];
        const int y = height() - place.line;
        labels.caption->setGeometry(place.column, y, valueOffset, 14);
        labels.value->setGeometry(place.column + valueOffset, y, valueWidth, 14);
        labels.caption->show();
        labels.value->show();
    }
    RefreshDayTypeTexts();
}

void TVQ3100Kalender::RefreshDayTypeTexts()
{
    const int set = grundkalender::DayTypeSet;
    // While this flag is set, DayTypeComboChange returns at once, so refilling the list cannot
    // store a type.
    updatingPicker = true;
    picker->clear();
    // The type number is kept as item data because a position in the offered list need not equal
    // the type.
    for (const int type : grundkalender::OfferedTypes(set))
        picker->addItem(grundkalender::DayTypeItem(set, type), type);
    updatingPicker = false;
    for (auto &[key, labels] : totalLabels) {
        bool isType = false;
        const int type = key.toInt(&isType);
        labels.caption->setText(isType ? grundkalender::DayTypeName(set, type) : fixedCaption(key));
    }
    UpdateTotals();
    showTypeOfDate();
}

// Counts the days between the two limits and writes every total, hidden ones included. Until both
// limits are valid it returns and leaves the labels as they are.
void TVQ3100Kalender::UpdateTotals()
{
    if (!minDate.isValid() || !maxDate.isValid())
        return;
    totals = grundkalender::CountTotals(*kalender, minDate, maxDate);
    const auto show = [this](const QString &key, int value, bool red) {
        TotalLabels &labels = totalLabels[key];
        labels.value->setText(QString::number(value));
        // The colour is set on each call so that a value that was red turns white again once its
        // count is in order.
        setTextColor(labels.value, red ? Qt::red : Qt::white);
    };
    for (int type = 0; type < 7; ++type) {
        bool red = false;
        // Types 0 and 1 turn red together, since one check covers both.
        if (type == 0 || type == 1)
            red = totals.pupilDaysRed();
        if (type == 4)
            red = totals.holidaysRed();
        show(QString::number(type), totals.type[type], red);
    }
    show("Elevdage", totals.elevdage, false);
    show("Skoledage", totals.skoledage, totals.schoolDaysRed());
    show("Arbejdsdage", totals.arbejdsdage, false);
    show("DageIAlt", totals.dageIAlt, false);
}

// Sets the picker to the stored type of the selected date. A type that is not among those offered
// gives index -1, which leaves the picker without a selection.
void TVQ3100Kalender::showTypeOfDate()
{
    updatingPicker = true;
    picker->setCurrentIndex(picker->findData(int(kalender->GetDayType(grid->Date()))));
    updatingPicker = false;
}

void TVQ3100Kalender::DateChanged()
{
    caption->setText(grundkalender::CaptionOf(grid->Date()));
    dayText->setText(grid->DayText());
    showTypeOfDate();
    // The outside handler comes last, so it finds the caption, day text and picker already showing
    // the new date.
    if (OnChange)
        OnChange(*this);
}

// Writes the type for the selected date without looking at ReadOnly; both callers test that first.
// The picker is then set from the field calendar, so it shows what is actually stored.
void TVQ3100Kalender::storeType(int type)
{
    kalender->SetDayType(quint8(type), grid->Date());
    showTypeOfDate();
    grid->update();
    UpdateTotals();
}

void TVQ3100Kalender::DayTypeComboChange(int index)
{
    if (updatingPicker)
        return;
    try {
        const int chosen = picker->itemData(index).toInt();
        const int current = kalender->GetDayType(grid->Date());
        // The picker already shows the new choice at this point, so every way out that stores
        // nothing must set it back with showTypeOfDate.
        if (ReadOnly || index < 0 || chosen == current) {
            showTypeOfDate();
            return;
        }
        // The question appears only for changes that need it. No and Cancel both leave the day
        // unchanged.
        if (grundkalender::NeedsConfirmation(current, chosen) &&
            Dialogs().askYesNoCancel(QString::fromUtf8(grundkalender::ConfirmText),
                                     QStringLiteral("Advarsel"),
                                     shell::MessageKind::Warning) != shell::Answer::Yes) {
            showTypeOfDate();
            return;
        }
        storeType(chosen);
    } catch (const std::exception &) {
        // The day keeps the type it had.
        showTypeOfDate();
    }
}

// Returns whether the key was used. Combinations with Alt are left alone, Delete restores the
// date's default type, and a letter picks the type it stands for in the current set.
bool TVQ3100Kalender::CalendarKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::AltModifier)
        return false;
    if (key == Qt::Key_Delete) {
        if (!ReadOnly)
            storeType(grundkalender::DefaultDayType(grid->Date()));
        // Delete counts as handled in read-only mode too, although nothing is stored.
        return true;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const int type = grundkalender::TypeForLetter(grundkalender::DayTypeSet,
                                                      QChar(u'A' + (key - Qt::Key_A)));
        if (type < 0)
            return false;
        const int index = picker->findData(type);
        // setCurrentIndex does not emit activated, so the next line applies the choice, with the
        // same read-only test and question as a choice by mouse.
        picker->setCurrentIndex(index);
        DayTypeComboChange(index);
        return true;
    }
    return false;
}

// Fills in the remark and background of one day. Other brush kinds keep the colour the grid passed
// in, and the outside handler runs last so that it can override both.
void TVQ3100Kalender::wantCellParams(TKwCalendar &g, const QDate &day, QString &text, QColor &font,
                                     QColor &brush)
{
    const grundkalender::Remark remark =
        grundkalender::RemarkOf(grundkalender::DayTypeSet, day, kalender->GetDayType(day));
    text = remark.text;
    if (remark.brush == grundkalender::RemarkBrush::Saturday)
        brush = g.BGColorSaturday;
    else if (remark.brush == grundkalender::RemarkBrush::Today)
        brush = g.BGColorToday;
    if (OnWantCellParams)
        OnWantCellParams(g, day, text, font, brush);
}

QString TVQ3100Kalender::TotalText(const QString &key) const
{
    // Uses find because the subscript operator would add an entry for an unknown key. Such a key
    // gives an empty text.
    const auto it = totalLabels.find(key);
    return it == totalLabels.end() ? QString() : it->second.value->text();
}

QColor TVQ3100Kalender::TotalColor(const QString &key) const
{
    const auto it = totalLabels.find(key);
    return it == totalLabels.end() ? QColor()
                                   : it->second.value->palette().color(QPalette::WindowText);
}

bool TVQ3100Kalender::TotalVisible(const QString &key) const
{
    const auto it = totalLabels.find(key);
    // isHidden tells whether the label itself was hidden, so the answer also holds before the
    // window is shown, when isVisible would be false.
    return it != totalLabels.end() && !it->second.value->isHidden();
}

QString TVQ3100Kalender::Caption() const
{
    return caption->text();
}

QString TVQ3100Kalender::DayTextShown() const
{
    return dayText->text();
}
