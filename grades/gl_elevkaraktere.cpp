/*
 * Shows and edits one pupil's grade sheet in a modal window with a tab for each level from 1 to 10
 * and one for the certificate remarks. Opening needs a fixed order: the testimonial discipline,
 * the value lists, the subject rows, then the pupil, whose grades go into rows that must already
 * exist. Edits set change marks, which help decide what Save() writes and whether leaving asks
 * first; Indlaeser keeps a load from counting as an edit. Reads use the database's default
 * transaction and a save uses trSkriv. The pupil list and the position in it are shared by all
 * windows.
 */
#include "grades/gl_elevkaraktere.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "grades/gl_karakter_data.h"
#include "grades/gl_karakter_udskrifter.h"
#include "grades/gl_standpunktsprotokol.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/popup_dialog.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Marks what cannot be edited here: the subject cells of the grids and the read-only hour fields
// below them.
const QColor glSilver(192, 192, 192);

// The grade sheet's memos hold line breaks as the database does, CR LF.
QString glMemoTekst(const QPlainTextEdit *memo)
{
    // toPlainText() separates lines with a bare LF, so each one becomes CR LF before the text is
    // stored. glSetMemo() does the reverse when loading.
    return memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Setting the text emits textChanged, so the load methods call this while Indlaeser is set;
// otherwise a load would count as an edit.
void glSetMemo(QPlainTextEdit *memo, const QString &tekst)
{
    memo->setPlainText(QString(tekst).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Column 0 is the subject, columns 1 to 8 follow the eight entries of GLKarakterformer(), and the
// hidden fields start at 9. If a kind is added to that table, glFoersteSkjulte has to move with
// it.
enum GLArkKolonne { glFag = 0, glFoersteKarakter = 1, glFoersteSkjulte = 9 };

} // namespace

GLKarakterArkModel::GLKarakterArkModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

// The field names by column, built once: the subject, the eight kinds, three row fields and the
// value ids of the five grades, 17 in all. Column 1 is 1STP and column 12 is 1STP_VID. The order
// here is the column order for the whole model.
const QStringList &GLKarakterArkModel::Felter()
{
    static const QStringList fields = [] {
        QStringList f{QStringLiteral("FAG")};
        for (const GLKarakterform &k : GLKarakterformer())
            f << k.felt;
        f << QStringLiteral("MODIFIED_VECTOR") << QStringLiteral("DISCIPLIN_ID")
          << QStringLiteral("EDITABLE_VECTOR");
        for (const GLKarakterform &k : GLKarakterformer())
            if (!k.vidnesbyrd)
                f << k.vaerdiFelt();
        return f;
    }();
    return fields;
}

// A full reset, because the number of rows can change; views drop their indexes into the old rows.
// The change marks come with the rows, and aendret is not emitted.
void GLKarakterArkModel::setRaekker(const QList<GLDisciplinRaekke> &raekker)
{
    beginResetModel();
    rows = raekker;
    endResetModel();
}

// Gives the first row of the discipline, or -1, which LoadKarakterer() takes to mean that the
// grade has no place in this level's grid.
int GLKarakterArkModel::raekkeAfDisciplin(int disciplinId) const
{
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].disciplinId == disciplinId)
            return r;
    return -1;
}

// The model keeps the pointers and not copies, so the lists must live as long as the model uses
// them. A null pointer means that there is nothing to choose from.
void GLKarakterArkModel::setVaerdiLister(const QList<GLVaerdi> *standard,
                                         const QList<GLVaerdi> *proeve)
{
    standardListe = standard;
    proeveListe = proeve;
}

// Bit 32, the exam grade, has its own scale; the other grades share the standard one. Without a
// list the static empty one is returned, so callers can loop without a test, and setData() then
// refuses every text that is not blank.
const QList<GLVaerdi> &GLKarakterArkModel::vaerdiListe(int bit) const
{
    static const QList<GLVaerdi> ingen;
    const QList<GLVaerdi> *liste = bit == 32 ? proeveListe : standardListe;
    return liste ? *liste : ingen;
}

// Puts a stored value in a cell without touching modifiedVector or emitting aendret, so a loaded
// grade is not taken for an edit. The row must exist and the bit must be one from
// GLKarakterformer().
void GLKarakterArkModel::indlaes(int row, int bit, const QString &tekst, const QVariant &vaerdiId)
{
    GLDisciplinRaekke &r = rows[row];
    r.tekst[bit] = tekst;
    if (!GLKarakterformAfBit(bit)->vidnesbyrd)
        r.vaerdiId[bit] = vaerdiId;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// The write path for testimonials, which have no value id and do not pass through setData(). The
// bit is added with OR, so earlier marks in the row stay: an edit of bit 2 followed by one of bit
// 64 gives 66.
void GLKarakterArkModel::setVidnesbyrd(int row, int bit, const QString &tekst)
{
    GLDisciplinRaekke &r = rows[row];
    r.tekst[bit] = tekst;
    r.modifiedVector |= bit;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    Q_EMIT aendret();
}

// Empties the cells and the change marks but keeps the rows with their subjects and editable bits,
// which do not depend on the pupil.
void GLKarakterArkModel::ryd()
{
    for (GLDisciplinRaekke &r : rows) {
        r.tekst.clear();
        r.vaerdiId.clear();
        r.modifiedVector = 0;
    }
    // An empty model has no valid first or last index to announce.
    if (!rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int GLKarakterArkModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int GLKarakterArkModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Felter().size());
}

QVariant GLKarakterArkModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const GLDisciplinRaekke &r = rows[index.row()];
    const QString &field = Felter().at(index.column());
    // kind is null outside columns 1 to 8, and the branches below rely on that. Column 5 gives
    // entry 4 of the table, PRV with bit 32.
    const GLKarakterform *kind =
        index.column() >= glFoersteKarakter && index.column() < glFoersteSkjulte
            ? &GLKarakterformer().at(index.column() - glFoersteKarakter)
            : nullptr;
    if (role == Qt::BackgroundRole) {
        if (index.column() == glFag)
            return glSilver;
        // The colour is decided cell by cell from the row's EDITABLE_VECTOR, so one column can
        // hold both open and closed cells. A NULL vector closes the whole row.
        if (kind && !r.redigerbar(kind->bit))
            return grid::disabledCellColor();
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (index.column() == glFag)
        return r.fag;
    if (kind)
        return r.tekst.value(kind->bit);
    if (field == QLatin1String("MODIFIED_VECTOR"))
        return r.modifiedVector;
    if (field == QLatin1String("DISCIPLIN_ID"))
        return r.disciplinId;
    if (field == QLatin1String("EDITABLE_VECTOR"))
        return r.editableVector;
    // The value ids are keyed by bit, so the column name is first turned back into its kind:
    // 1STP_VID reads the id of bit 2. A missing entry gives an invalid variant, the same as a
    // cleared grade.
    for (const GLKarakterform &k : GLKarakterformer())
        if (!k.vidnesbyrd && field == k.vaerdiFelt())
            return r.vaerdiId.value(k.bit);
    return {};
}

QVariant GLKarakterArkModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Felter().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Both roles give the field name. The captions are handed to the grid separately, by the
    // columns that LoadDiscipliner() sets.
    if (role == grid::FieldNameRole)
        return Felter().at(section);
    if (role == Qt::DisplayRole)
        return Felter().at(section);
    return {};
}

// A grade can be typed in its cell when its bit is in EDITABLE_VECTOR. A testimonial is never
// editable in place; it goes through the ellipsis button and EditVidnesbyrd(). The subject cell is
// enabled but cannot be selected.
Qt::ItemFlags GLKarakterArkModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == glFag)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() >= glFoersteKarakter && index.column() < glFoersteSkjulte) {
        const GLKarakterform &k = GLKarakterformer().at(index.column() - glFoersteKarakter);
        const bool redigerbar = rows[index.row()].redigerbar(k.bit);
        if (!k.vidnesbyrd && redigerbar)
            f |= Qt::ItemIsEditable;
        // A testimonial that may not be written shows no ellipsis button.
        if (k.vidnesbyrd && !redigerbar)
            f &= ~Qt::ItemIsEnabled;
    }
    return f;
}

// Takes a grade when flags() allows the edit and GLValiderKarakter() finds the text in the kind's
// list. Text and value id are set together, so the cell cannot show one grade and store another. A
// blank text clears both and still sets the bit, so the clearing is stored as a NULL value id.
bool GLKarakterArkModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const GLKarakterform &k = GLKarakterformer().at(index.column() - glFoersteKarakter);
    const GLKarakterValg valg = GLValiderKarakter(value.toString(), vaerdiListe(k.bit));
    // The row has not been touched at this point, so a refused text leaves the old grade and its
    // mark as they were.
    if (!valg.godkendt)
        return false;
    GLDisciplinRaekke &r = rows[index.row()];
    r.tekst[k.bit] = valg.tekst;
    r.vaerdiId[k.bit] = valg.vaerdiId;
    r.modifiedVector |= k.bit;
    // The parameter hides the method index(), hence this->index. The range covers the whole row,
    // because the hidden MODIFIED_VECTOR and _VID columns have changed along with the visible
    // cell.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    Q_EMIT aendret();
    return true;
}

// Builds the widgets without loading any data; glVisElevkaraktere() does that afterwards. trSkriv
// is a transaction of its own on the same database, so a save can be committed or undone apart
// from the reads.
TfrmGL_Elevkaraktere::TfrmGL_Elevkaraktere(QWidget *Owner)
    : TBaseForm(Owner)
    , trSkriv(&DM().pFIBDatabase)
{
    setObjectName(QStringLiteral("frmGL_Elevkaraktere"));
    resize(1000, 700);
    auto *layout = new QVBoxLayout(this);
    pcKlassetrin = new QTabWidget(this);
    pcKlassetrin->setObjectName(QStringLiteral("pcKlassetrin"));
    layout->addWidget(pcKlassetrin, 1);
    // The tabs are added in level order, so level k sits at index k - 1 and the remarks tab at
    // index 10. AktivtTrin() and LoadElev() count on this.
    pcKlassetrin->addTab(BuildTrin1(), QStringLiteral("1. klasse"));
    for (int k = 2; k <= 10; ++k)
        pcKlassetrin->addTab(BuildTrin(k), QStringLiteral("%1. klasse").arg(k));

    tsBemaerkninger = new QWidget(pcKlassetrin);
    tsBemaerkninger->setObjectName(QStringLiteral("tsBemaerkninger"));
    auto *bem = new QVBoxLayout(tsBemaerkninger);
    bem->addWidget(new QLabel(QStringLiteral("Supplerende bemærkninger:"), tsBemaerkninger));
    mmoBemaerkninger = new QPlainTextEdit(tsBemaerkninger);
    mmoBemaerkninger->setObjectName(QStringLiteral("mmoBemaerkninger"));
    bem->addWidget(mmoBemaerkninger, 1);
    connect(mmoBemaerkninger, &QPlainTextEdit::textChanged, this, [this] {
        if (!Indlaeser)
            BemaerkningAendringer = true;
    });
    pcKlassetrin->addTab(tsBemaerkninger, CountrySettings().IsGreenland()
                                              ? QStringLiteral("Afgangsbevis")
                                              : QStringLiteral("prøvebevis"));
    // The starting tab, which stays in front when the first pupil has no main class on the work
    // date; otherwise LoadElev() moves to the tab of the class's level.
    pcKlassetrin->setCurrentWidget(tsBemaerkninger);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // A push button in a dialog is auto-default and could be pressed by Enter in a field. With
        // this off, Enter in a spin box does not save, step or discard.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(btnForrige, "btnForrige", QStringLiteral("&Forrige elev"));
    button(btnNaeste, "btnNaeste", QStringLiteral("&Næste elev"));
    buttons->addStretch();
    button(btnUdskriv, "btnUdskriv", QStringLiteral("Udskriv"));
    button(btnGem, "btnGem", QStringLiteral("Gem"));
    button(btnAnnuller, "btnAnnuller", QStringLiteral("Annuller"));
    layout->addLayout(buttons);

    pmUdskriv = new QMenu(this);
    pmUdskriv->setObjectName(QStringLiteral("pmUdskriv"));
    actStandpunktsprotokol =
        pmUdskriv->addAction(QStringLiteral("Standpunkts- og prøveprotokol..."));
    actStandpunktsprotokol->setObjectName(QStringLiteral("actStandpunktsprotokol"));
    actVidnesbyrd = pmUdskriv->addAction(QStringLiteral("Vidnesbyrd..."));
    actVidnesbyrd->setObjectName(QStringLiteral("actVidnesbyrd"));
    // PersonId is read when the action is triggered, so after stepping it is the pupil now shown
    // who is printed.
    connect(actStandpunktsprotokol, &QAction::triggered, this, [this] {
        shell::showErrorsOf(
            [this] { PrintGLStandpunktsOgProeveprotokol(this, {QString::number(PersonId)}); });
    });
    // From the remarks tab AktivtTrin() is 0, so that is the level passed on.
    connect(actVidnesbyrd, &QAction::triggered, this, [this] {
        shell::showErrorsOf(
            [this] { PrintGLVidnesbyrd(this, {QString::number(PersonId)}, AktivtTrin()); });
    });

    connect(btnUdskriv, &QPushButton::clicked, this,
            [this] { pmUdskriv->popup(btnUdskriv->mapToGlobal(QPoint(btnUdskriv->width(), 0))); });
    connect(btnForrige, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { StepElev(-1); }); });
    connect(btnNaeste, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { StepElev(1); }); });
    // The window stays open after saving. Save() shows its own errors, so its result is not used
    // here.
    connect(btnGem, &QPushButton::clicked, this, [this] { Save(); });
    // "Annuller" discards without asking, as its caption says.
    connect(btnAnnuller, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

// Level 1 has no grid. Its six texts are memos keyed by the grade kind they are stored under, from
// "1 vidnesbyrd" to "3 kommentar". LoadKarakterer() and GLTrin1Lagringer() look them up by the
// same keys, so these must match GLTrin1Karakterformer() exactly.
QWidget *TfrmGL_Elevkaraktere::BuildTrin1()
{
    auto *side = new QWidget(pcKlassetrin);
    side->setObjectName(QStringLiteral("tsKlassetrin1"));
    Trin[1].side = side;
    auto *layout = new QVBoxLayout(side);
    auto *grupper = new QHBoxLayout;
    const QString captions[3] = {QStringLiteral("SP1"), QStringLiteral("2 st. punkt"),
                                 QStringLiteral("SPS")};
    for (int g = 0; g < 3; ++g) {
        gbTrin1[g] = new QGroupBox(captions[g], side);
        gbTrin1[g]->setObjectName(QStringLiteral("gbTrin1_%1").arg(g + 1));
        auto *form = new QVBoxLayout(gbTrin1[g]);
        const QString kinds[2] = {QStringLiteral("%1 vidnesbyrd").arg(g + 1),
                                  QStringLiteral("%1 kommentar").arg(g + 1)};
        const QString labels[2] = {QStringLiteral("Vidnesbyrd:"), QStringLiteral("Kommentar:")};
        const QString names[2] = {QStringLiteral("mmoVidnesbyrd%1").arg(g + 1),
                                  QStringLiteral("mmoKommentar%1").arg(g + 1)};
        for (int m = 0; m < 2; ++m) {
            form->addWidget(new QLabel(labels[m], gbTrin1[g]));
            auto *memo = new QPlainTextEdit(gbTrin1[g]);
            memo->setObjectName(names[m]);
            form->addWidget(memo, 1);
            mmoTrin1.insert(kinds[m], memo);
            connect(memo, &QPlainTextEdit::textChanged, this, [this] {
                // KarakterAendringer has one bit for each level, 1 << level: level 1 gives 2 and
                // level 10 gives 1024. The six memos share the bit, so an edit in one stores them
                // all.
                if (!Indlaeser)
                    KarakterAendringer |= 1 << 1;
            });
        }
        grupper->addWidget(gbTrin1[g]);
    }
    // The second standpoint is not used on level 1, yet its texts are kept.
    gbTrin1[1]->hide();
    layout->addLayout(grupper, 1);
    layout->addWidget(BuildOplysninger(1, side));
    // BuildOplysninger() creates this box, so it can be hidden only after that call. Its memo
    // still takes part in loading and saving like those of the other levels.
    Trin[1].gbSupplerende->hide();
    return side;
}

// Makes the grid and its model without rows or columns; LoadDiscipliner() fills both. Sorting and
// moving of columns are turned off, so the subjects keep the order the query gives them.
QWidget *TfrmGL_Elevkaraktere::BuildTrin(int Klassetrin)
{
    TrinSide &t = Trin[Klassetrin];
    t.side = new QWidget(pcKlassetrin);
    t.side->setObjectName(QStringLiteral("tsKlassetrin%1").arg(Klassetrin));
    auto *layout = new QVBoxLayout(t.side);
    t.model = new GLKarakterArkModel(this);
    t.grid = new grid::GridView(t.side);
    t.grid->setObjectName(QStringLiteral("cxgKlassetrin%1").arg(Klassetrin));
    t.grid->setIncrementalSearch(false);
    t.grid->setAutoColumnWidth(true);
    t.grid->setGroupByBoxVisible(false);
    t.grid->setSortingEnabled(false);
    t.grid->horizontalHeader()->setSectionsMovable(false);
    t.grid->setSourceModel(t.model);
    layout->addWidget(t.grid, 1);
    layout->addWidget(BuildOplysninger(Klassetrin, t.side));
    // aendret comes from setData() and setVidnesbyrd() but not from indlaes() or ryd(), so the bit
    // means that a row of this level has been edited.
    connect(t.model, &GLKarakterArkModel::aendret, this, [this, Klassetrin] {
        if (!Indlaeser)
            KarakterAendringer |= 1 << Klassetrin;
    });
    connect(t.grid, &grid::GridView::ellipsisButtonClicked, this,
            [this, Klassetrin](int row, const QString &field) {
                EditVidnesbyrd(Klassetrin, row, field);
            });
    return t.side;
}

// Creates the part below a level's memos or grid and leaves its fields in Trin[Klassetrin], where
// the load and save methods find them. The returned group box is just a flat frame for the layout;
// gbSupplerende is a box of its own inside it, so level 1 can hide that alone.
QGroupBox *TfrmGL_Elevkaraktere::BuildOplysninger(int Klassetrin, QWidget *Parent)
{
    TrinSide &t = Trin[Klassetrin];
    auto *box = new QWidget(Parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *info = new QGroupBox(QStringLiteral("Oplysninger om undervisningensgennemførelse"), box);
    info->setObjectName(QStringLiteral("gbOplysninger%1").arg(Klassetrin));
    auto *form = new QFormLayout(info);
    // Makes the two hour fields. LoadKlasseInfo() fills them and Save() does not write them, hence
    // read-only.
    const auto timer = [&](QLineEdit *&edit, const char *name) {
        edit = new QLineEdit(info);
        edit->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(Klassetrin));
        edit->setReadOnly(true);
        edit->setToolTip(QStringLiteral("Udfyldes i klassebilledet"));
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, glSilver);
        edit->setPalette(p);
    };
    timer(t.edPlanlagte, "edPlanlagte");
    timer(t.edGennemfoerte, "edGennemfoerte");
    form->addRow(QStringLiteral("Antal planlagte undervisningstimer for klassen i alt"),
                 t.edPlanlagte);
    form->addRow(QStringLiteral("Antal gennemførte undervisningstimer for klassen i alt"),
                 t.edGennemfoerte);
    t.seDeltagelse = new QDoubleSpinBox(info);
    t.seDeltagelse->setObjectName(QStringLiteral("seDeltagelse%1").arg(Klassetrin));
    // The spin box clamps a loaded value to this range and rounds it to the decimals set below, so
    // 12.346 becomes 12.35, and that is also the value Save() reads.
    t.seDeltagelse->setRange(0, 100000);
    t.seDeltagelse->setDecimals(2);
    form->addRow(QStringLiteral("Elevens deltagelse i undervisningen i alt"), t.seDeltagelse);
    t.mmoAnmaerkninger = new QPlainTextEdit(info);
    t.mmoAnmaerkninger->setObjectName(QStringLiteral("mmoAnmaerkninger%1").arg(Klassetrin));
    t.mmoAnmaerkninger->setMaximumHeight(60);
    form->addRow(QStringLiteral("Anmærkninger om tidsoverholdelse"), t.mmoAnmaerkninger);
    // Two marks are needed: the level's bit tells Save() which rows to write, and
    // BemaerkningAendringer makes AskSaveChanges() ask, as it does not look at
    // OplysningAendringer.
    const auto oplysning = [this, Klassetrin] {
        if (Indlaeser)
            return;
        OplysningAendringer |= 1 << Klassetrin;
        BemaerkningAendringer = true;
    };
    connect(t.seDeltagelse, &QDoubleSpinBox::valueChanged, this, oplysning);
    connect(t.mmoAnmaerkninger, &QPlainTextEdit::textChanged, this, oplysning);
    row->addWidget(info, 1);

    t.gbSupplerende = new QGroupBox(QStringLiteral("Supplerende bemærkninger til vidnesbyrd"), box);
    t.gbSupplerende->setObjectName(QStringLiteral("gbSupplerende%1").arg(Klassetrin));
    auto *supp = new QVBoxLayout(t.gbSupplerende);
    t.mmoSupplerende = new QPlainTextEdit(t.gbSupplerende);
    t.mmoSupplerende->setObjectName(QStringLiteral("mmoSupplerende%1").arg(Klassetrin));
    supp->addWidget(t.mmoSupplerende);
    connect(t.mmoSupplerende, &QPlainTextEdit::textChanged, this, [this] {
        if (!Indlaeser)
            BemaerkningAendringer = true;
    });
    row->addWidget(t.gbSupplerende, 1);
    auto *outer = new QGroupBox(Parent);
    outer->setFlat(true);
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addWidget(box);
    return outer;
}

// Index 0 to 9 gives level 1 to 10. The remarks tab, or no tab at all, gives 0.
int TfrmGL_Elevkaraktere::AktivtTrin() const
{
    const int i = pcKlassetrin->currentIndex();
    return i >= 0 && i < 10 ? i + 1 : 0;
}

// Finds the discipline that the six level 1 texts are stored under: among those valid on the work
// date, the one with the lowest id. A NULL TIL_DATO counts as still valid. On false the window is
// not opened, since those texts would have no discipline to be stored under.
bool TfrmGL_Elevkaraktere::LoadVidnesbyrdDisciplin()
{
    db::Database &database = DM().pFIBDatabase;
    db::Query q(&database, database.defaultTransaction(),
                QStringLiteral("SELECT FIRST 1 D.ID FROM TFAG F INNER JOIN TKAR_DISCIPLIN D ON "
                               "D.FAGID = F.ID WHERE F.KORT_BETEGNELSE = 'VIDNESBYRD' AND "
                               "D.SKOLEID = -1 AND D.FRA_DATO <= :WORKDATE AND (D.TIL_DATO IS "
                               "NULL OR D.TIL_DATO >= :WORKDATE) ORDER BY D.ID"));
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.execQuery();
    if (q.eof()) {
        Dialogs().error(QStringLiteral("Vidnesbyrd disciplin blev ikke fundet"));
        return false;
    }
    VidnesbyrdDisciplinId = q.fieldByName(QStringLiteral("ID")).asInteger();
    return true;
}

// LoadDiscipliner() hands the addresses of these two members to the models, so the models see
// whatever the lists hold at the time of a lookup.
void TfrmGL_Elevkaraktere::LoadVaerdiSaet()
{
    db::Database &database = DM().pFIBDatabase;
    Vaerdier = LoadGLVaerdiSaet(database, database.defaultTransaction(), GLVaerdisaet);
    ProeveVaerdier = LoadGLVaerdiSaet(database, database.defaultTransaction(), GLVaerdisaetProeve);
}

// Fills the grids of levels 2 to 10 with the subjects valid on the work date. Nothing here depends
// on the pupil, so it runs once for a window and StepElev() does not repeat it.
void TfrmGL_Elevkaraktere::LoadDiscipliner()
{
    db::Database &database = DM().pFIBDatabase;
    for (int k = 2; k <= 10; ++k) {
        TrinSide &t = Trin[k];
        // The left join keeps disciplines that have no sort order for the level.
        db::Query q(&database, database.defaultTransaction(),
                    QStringLiteral("SELECT DISTINCT D.KORT_BETEGNELSE, D.LANG_BETEGNELSE, "
                                   "D.DISCIPLIN_ID, D.DISCIPLIN_BETEGNELSE, D.EDITABLE_VECTOR, "
                                   "S.SORT_INDEX FROM SP_KAR_HENTDISCIPLINER(:WORKDATE, "
                                   ":KLASSETRIN) D LEFT JOIN TKAR_SORTORDER S ON S.DISCIPLIN_ID "
                                   "= D.DISCIPLIN_ID AND S.KLASSETRIN = :KLASSETRIN ORDER BY "
                                   "S.SORT_INDEX, D.DISCIPLIN_ID"));
        q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        q.setParam(QStringLiteral("KLASSETRIN"), k);
        q.execQuery();
        QList<GLDisciplinRaekke> rows;
        QList<QVariant> vectors;
        int forrige = 0;
        bool foerste = true;
        for (; !q.eof(); q.next()) {
            const int id = q.fieldByName(QStringLiteral("DISCIPLIN_ID")).asInteger();
            // A discipline can come in several rows that differ in another column. Those that
            // follow each other become one row, and the first one counts: ids 5, 5, 7 give two
            // subjects.
            if (!foerste && id == forrige)
                continue;
            foerste = false;
            forrige = id;
            GLDisciplinRaekke r;
            r.disciplinId = id;
            r.fag = GLFagTekst(q.fieldByName(QStringLiteral("LANG_BETEGNELSE")).asString(),
                               q.fieldByName(QStringLiteral("DISCIPLIN_BETEGNELSE")).asString());
            const db::Value v = q.fieldByName(QStringLiteral("EDITABLE_VECTOR"));
            // NULL is kept as an invalid variant. redigerbar() then refuses every bit, and
            // GLKolonneSynlighed() passes the row over.
            r.editableVector = v.isNull() ? QVariant() : QVariant(v.asInteger());
            vectors << r.editableVector;
            rows << r;
        }
        // Only the levels from 4 take the value lists.
        t.model->setVaerdiLister(k >= 4 ? &Vaerdier : nullptr, k >= 4 ? &ProeveVaerdier : nullptr);
        t.model->setRaekker(rows);

        // Columns are chosen for the level as a whole: a kind is shown when at least one subject
        // allows it. Where another subject does not, flags() closes that single cell.
        const GLSynlighed synlig = GLKolonneSynlighed(vectors);
        QList<grid::Column> cols;
        grid::Column fag(QStringLiteral("FAG"), QStringLiteral("Fag"));
        fag.filterable = false;
        cols << fag;
        QStringList karakterer, vidnesbyrd;
        GLKarakterArkModel *model = t.model;
        for (const GLKarakterform &kind : GLKarakterformer()) {
            grid::Column c(kind.felt, kind.caption, {}, synlig.kolonner.contains(kind.bit));
            c.filterable = false;
            if (kind.vidnesbyrd) {
                c.ellipsisButton = true;
                vidnesbyrd << kind.felt;
            } else {
                // The lambda can run after the loop has ended, so it holds the model pointer and
                // the bit by value. It asks vaerdiListe() on each call, which gives PRV the exam
                // scale and the other grades the standard one.
                const int bit = kind.bit;
                c.dropDownItems = [model, bit] {
                    QStringList texts;
                    for (const GLVaerdi &v : model->vaerdiListe(bit))
                        texts << v.vaerdi;
                    return texts;
                };
                c.dropDownRows = 20;
                karakterer << kind.felt;
            }
            cols << c;
        }
        QStringList skjulte;
        // The fields from column 9 on become hidden columns, so the grid gets one column for each
        // of the model's 17.
        for (int i = glFoersteSkjulte; i < GLKarakterArkModel::Felter().size(); ++i) {
            skjulte << GLKarakterArkModel::Felter().at(i);
            cols << grid::Column(GLKarakterArkModel::Felter().at(i), {}, {}, false);
        }
        t.grid->setColumns(cols);
        // The subject's text needs more room than a grade.
        const int fagKolonne = t.grid->columnOfField(QStringLiteral("FAG"));
        // In Interactive mode the section takes the width set on the next line; a stretched or
        // content-sized section would not.
        t.grid->horizontalHeader()->setSectionResizeMode(fagKolonne, QHeaderView::Interactive);
        t.grid->setColumnWidth(fagKolonne, 220);
        t.grid->setBands({{QStringLiteral("Fag & disciplin"), {QStringLiteral("FAG")}},
                          {QStringLiteral("Karakterer"), karakterer},
                          {QStringLiteral("Vidnesbyrd"), vidnesbyrd},
                          {QStringLiteral("SKJULTE KOLONNER"), skjulte}});
    }
}

// Loads one pupil into the widgets built beforehand and resets the change marks. It does not empty
// the grades itself, so ClearKarakterer() must run first when another pupil has been shown. On
// false the window can still step on, but saving is closed.
bool TfrmGL_Elevkaraktere::LoadElev(int Id)
{
    // Set before the lookup, and also kept when the person is not found, because the load methods
    // below read it.
    PersonId = Id;
    db::Database &database = DM().pFIBDatabase;
    db::Query elev(&database, database.defaultTransaction(),
                   QStringLiteral("SELECT CPRNR, FORNAVN, EFTERNAVN, FOEDDTO FROM TPERSON WHERE "
                                  "ID = :ELEVID"));
    elev.setParam(QStringLiteral("ELEVID"), Id);
    elev.execQuery();
    const bool fundet = !elev.eof();
    // The birth date opens the title without separators, so 3 May 2010 gives 03052010 and then the
    // names.
    if (fundet)
        setWindowTitle(elev.fieldByName(QStringLiteral("FOEDDTO"))
                           .asDate()
                           .toString(QStringLiteral("ddMMyyyy")) +
                       QLatin1Char(' ') + elev.fieldByName(QStringLiteral("FORNAVN")).asString() +
                       QLatin1Char(' ') + elev.fieldByName(QStringLiteral("EFTERNAVN")).asString());
    else
        setWindowTitle(QString());
    elev.close();

    // The main class on the work date decides which tab to open. If the pupil has several, the one
    // with the latest FRA_DATO wins.
    db::Query klasse(&database, database.defaultTransaction(),
                     QStringLiteral("SELECT FIRST 1 H.KLASSETRIN FROM THOLD H INNER JOIN "
                                    "TELEVTILHOLD ET ON ET.HOLDID = H.ID WHERE ET.ELEVID = "
                                    ":ELEVID AND H.STAMKLASSE = 1 AND ET.FRA_DATO <= :WORKDATE "
                                    "AND (ET.TIL_DATO IS NULL OR ET.TIL_DATO >= :WORKDATE) "
                                    "ORDER BY ET.FRA_DATO DESC"));
    klasse.setParam(QStringLiteral("ELEVID"), Id);
    klasse.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    klasse.execQuery();
    if (!klasse.eof()) {
        const int k = klasse.fieldByName(QStringLiteral("KLASSETRIN")).asInteger();
        // Level 10 opens index 9. Without a main class, or with a level outside 1 to 10, the
        // current tab stays, also when stepping from another pupil.
        if (k >= 1 && k <= 10)
            pcKlassetrin->setCurrentIndex(k - 1);
    }
    klasse.close();

    // The loads change memos and spin boxes, which emit the same signals as typing does. The
    // handlers ignore them while this is set, so a new load method belongs between the two
    // assignments.
    Indlaeser = true;
    LoadKarakterer();
    LoadKlasseInfo();
    LoadBladOplysninger();
    LoadVidnesbyrdPrKlasse();
    LoadBemaerkninger();
    Indlaeser = false;
    KarakterAendringer = 0;
    BemaerkningAendringer = false;
    // The button's state doubles as the mark that the pupil exists: Save() and AskSaveChanges()
    // test it before anything else.
    btnGem->setEnabled(fundet);
    UpdateNavigation();
    if (!fundet)
        Dialogs().error(GLElevIkkeFundet);
    return fundet;
}

// Sorts the stored grades of all levels into memos and models by level, kind and discipline. A row
// with no place in the sheet is passed over, and cells without a stored row are left as they are.
void TfrmGL_Elevkaraktere::LoadKarakterer()
{
    db::Database &database = DM().pFIBDatabase;
    db::Query q(&database, database.defaultTransaction(),
                QStringLiteral("SELECT VAERDI_ID, KARAKTERFORM, SKOLE_ID, KLASSETRIN, "
                               "DISCIPLIN_ID, VAERDI, KOMMENTAR FROM "
                               "SP_KAR_GL_HENT_ELEVKARAKTERE(:ELEVID)"));
    q.setParam(QStringLiteral("ELEVID"), PersonId);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        const int k = q.fieldByName(QStringLiteral("KLASSETRIN")).asInteger();
        const QString form = q.fieldByName(QStringLiteral("KARAKTERFORM")).asString();
        const QString kommentar = q.fieldByName(QStringLiteral("KOMMENTAR")).asString();
        if (k == 1) {
            // value() gives a null pointer for a kind that has no memo, and the row is then
            // skipped.
            if (QPlainTextEdit *memo = mmoTrin1.value(form))
                glSetMemo(memo, kommentar);
            continue;
        }
        if (k < 2 || k > 10)
            continue;
        const GLKarakterform *kind = GLKarakterformAfTekst(form);
        const int row = Trin[k].model->raekkeAfDisciplin(
            q.fieldByName(QStringLiteral("DISCIPLIN_ID")).asInteger());
        if (!kind || row < 0)
            continue;
        // A testimonial's text is in KOMMENTAR, while a grade is in VAERDI with its VAERDI_ID.
        // GLTrinLagringer() makes the same split when storing.
        if (kind->vidnesbyrd) {
            Trin[k].model->indlaes(row, kind->bit, kommentar, QVariant());
        } else {
            const db::Value id = q.fieldByName(QStringLiteral("VAERDI_ID"));
            Trin[k].model->indlaes(row, kind->bit,
                                   q.fieldByName(QStringLiteral("VAERDI")).asString(),
                                   id.isNull() ? QVariant() : QVariant(id.asInteger()));
        }
    }
}

void TfrmGL_Elevkaraktere::LoadKlasseInfo()
{
    // Emptied first, because a level without a row in the result would otherwise keep the previous
    // pupil's hours.
    for (int k = 1; k <= 10; ++k) {
        Trin[k].edPlanlagte->clear();
        Trin[k].edGennemfoerte->clear();
    }
    db::Database &database = DM().pFIBDatabase;
    db::Query q(&database, database.defaultTransaction(),
                QStringLiteral("SELECT KLASSETRIN, GENNEMF_UVTIMER_IALT, PL_UVTIMER_IALT FROM "
                               "GL_KAR_HENT_KLASSEINFO(:PERSON_ID, :SKOLE_ID, -1, :AWORKDATE)"));
    q.setParam(QStringLiteral("PERSON_ID"), PersonId);
    q.setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    q.setParam(QStringLiteral("AWORKDATE"), Bruger().Arbejdsdato);
    q.execQuery();
    // The default locale decides the decimal and group signs; a Danish one shows 1234.5 as
    // 1.234,50.
    const QLocale locale;
    for (; !q.eof(); q.next()) {
        const int k = q.fieldByName(QStringLiteral("KLASSETRIN")).asInteger();
        if (k < 1 || k > 10)
            continue;
        Trin[k].edGennemfoerte->setText(locale.toString(
            q.fieldByName(QStringLiteral("GENNEMF_UVTIMER_IALT")).asDouble(), 'f', 2));
        Trin[k].edPlanlagte->setText(
            locale.toString(q.fieldByName(QStringLiteral("PL_UVTIMER_IALT")).asDouble(), 'f', 2));
    }
}

void TfrmGL_Elevkaraktere::LoadBladOplysninger()
{
    // The table may lack rows for some levels, and those must show no remark and 0 hours instead
    // of the previous pupil's.
    for (int k = 1; k <= 10; ++k) {
        Trin[k].mmoAnmaerkninger->clear();
        Trin[k].seDeltagelse->setValue(0);
    }
    db::Database &database = DM().pFIBDatabase;
    db::Query q(&database, database.defaultTransaction(),
                QStringLiteral("SELECT ANMAERKNINGER, KLASSETRIN, ELEVENS_DELTAGELSE FROM "
                               "TKAR_BLAD_OPLYSNING_GL WHERE PERSON_ID = :PERSON_ID"));
    q.setParam(QStringLiteral("PERSON_ID"), PersonId);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        const int k = q.fieldByName(QStringLiteral("KLASSETRIN")).asInteger();
        if (k < 1 || k > 10)
            continue;
        glSetMemo(Trin[k].mmoAnmaerkninger,
                  q.fieldByName(QStringLiteral("ANMAERKNINGER")).asString());
        Trin[k].seDeltagelse->setValue(
            q.fieldByName(QStringLiteral("ELEVENS_DELTAGELSE")).asDouble());
    }
    // The fields now hold what is stored, so no level needs writing until it is edited. LoadElev()
    // resets the other marks but leaves this one to this method.
    OplysningAendringer = 0;
}

// These texts belong to a school year as well as to a level. Save() takes the year for its key
// from the same Bruger().Skoleaar.
void TfrmGL_Elevkaraktere::LoadVidnesbyrdPrKlasse()
{
    for (int k = 1; k <= 10; ++k)
        Trin[k].mmoSupplerende->clear();
    db::Database &database = DM().pFIBDatabase;
    db::Query q(&database, database.defaultTransaction(),
                QStringLiteral("SELECT KLASSETRIN, VIDNESBYRD FROM "
                               "GL_TKAR_VIDNESBYRD_PR_KLASSE(:APERSON_ID, :ASKOLEAR, -1)"));
    q.setParam(QStringLiteral("APERSON_ID"), PersonId);
    q.setParam(QStringLiteral("ASKOLEAR"), Bruger().Skoleaar);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        const int k = q.fieldByName(QStringLiteral("KLASSETRIN")).asInteger();
        if (k >= 1 && k <= 10)
            glSetMemo(Trin[k].mmoSupplerende,
                      q.fieldByName(QStringLiteral("VIDNESBYRD")).asString());
    }
}

void TfrmGL_Elevkaraktere::LoadBemaerkninger()
{
    db::Database &database = DM().pFIBDatabase;
    db::Query q(&database, database.defaultTransaction(),
                QStringLiteral("SELECT BEMARKNINGER_AFGANGSBEVIS FROM TKAR_BEMARKNINGER WHERE "
                               "PERSON_ID = :PERSON_ID"));
    q.setParam(QStringLiteral("PERSON_ID"), PersonId);
    q.execQuery();
    // A pupil without a row gets an empty memo, which also removes the previous pupil's remarks.
    glSetMemo(mmoBemaerkninger,
              q.eof() ? QString()
                      : q.fieldByName(QStringLiteral("BEMARKNINGER_AFGANGSBEVIS")).asString());
}

// Needed before LoadElev() when stepping: LoadKarakterer() writes just the cells it has data for,
// so the previous pupil's other grades would remain. Clearing a memo emits textChanged, hence
// Indlaeser; ryd() emits no aendret.
void TfrmGL_Elevkaraktere::ClearKarakterer()
{
    Indlaeser = true;
    for (int k = 2; k <= 10; ++k)
        Trin[k].model->ryd();
    for (QPlainTextEdit *memo : std::as_const(mmoTrin1))
        memo->clear();
    Indlaeser = false;
}

// The index is passed on also when it is -1, for a pupil outside the list. With three pupils in
// the list, Forrige is then off and Næste leads to the first.
void TfrmGL_Elevkaraktere::UpdateNavigation()
{
    const GLNavigation nav =
        GLNavigationTilstand(!GLElevListe().isEmpty(), GLElevIndex(), int(GLElevListe().size()));
    btnForrige->setEnabled(nav.forrige);
    btnNaeste->setEnabled(nav.naeste);
}

// Edits one testimonial in a popup and writes it back through the model, which marks the row. The
// checks come first, so a field without a kind, a row outside the grid or a cell closed by
// EDITABLE_VECTOR opens nothing.
void TfrmGL_Elevkaraktere::EditVidnesbyrd(int Klassetrin, int SourceRow, const QString &Field)
{
    GLKarakterArkModel *model = Trin[Klassetrin].model;
    const GLKarakterform *kind = GLKarakterformAfFelt(Field);
    if (!kind || SourceRow < 0 || SourceRow >= model->raekker().size() ||
        !model->raekker().at(SourceRow).redigerbar(kind->bit))
        return;
    QString tekst;
    ShowPopUpDialog(this, model->raekker().at(SourceRow).tekst.value(kind->bit), kind->caption,
                    tekst);
    // A cancelled dialog still marks the cell; its unchanged text is stored again.
    model->setVidnesbyrd(SourceRow, kind->bit, tekst);
}

// Writes the sheet through trSkriv and tells whether it was stored. Grades, testimonials and
// attendance are written for the marked levels, the supplementary texts and certificate remarks on
// each save. On false the marks remain, so the user can try again and is still asked on leaving.
bool TfrmGL_Elevkaraktere::Save()
{
    if (!btnGem->isEnabled())
        return false;
    bool gemt = false;
    shell::showErrorsOf([this, &gemt] {
        db::Database &database = DM().pFIBDatabase;
        // The whole save is one transaction: a failure leaves nothing of it stored.
        db::TransactionGuard guard(trSkriv);
        const int skole = Bruger().GetAktuelSkoleId();
        QList<GLKarakterLagring> lagringer;
        // Level 1 has no mark for each text, so all six are stored together, including the hidden
        // second group, which goes back as it was loaded.
        if (KarakterAendringer & (1 << 1)) {
            QHash<QString, QString> memoer;
            for (auto it = mmoTrin1.cbegin(); it != mmoTrin1.cend(); ++it)
                memoer.insert(it.key(), glMemoTekst(it.value()));
            lagringer << GLTrin1Lagringer(VidnesbyrdDisciplinId, memoer);
        }
        // The level's bit picks the grid, and modifiedVector then picks rows and kinds within it.
        // A KarakterAendringer of 40 goes through levels 3 and 5.
        for (int k = 2; k <= 10; ++k)
            if (KarakterAendringer & (1 << k))
                lagringer << GLTrinLagringer(k, Trin[k].model->raekker());
        for (const GLKarakterLagring &l : std::as_const(lagringer))
            StoreGLKarakter(database, trSkriv, PersonId, skole, l);

        for (int k = 1; k <= 10; ++k) {
            if (!(OplysningAendringer & (1 << k)))
                continue;
            db::Query q(&database, &trSkriv,
                        QStringLiteral("EXECUTE PROCEDURE SP_KAR_OPDATER_KARBLAD_OPL(:KLASSETRIN, "
                                       ":PERSON_ID, :ANMAERKNING, :ELEVENS_DELTAGELSE)"));
            q.setParam(QStringLiteral("KLASSETRIN"), k);
            q.setParam(QStringLiteral("PERSON_ID"), PersonId);
            q.setParam(QStringLiteral("ANMAERKNING"), glMemoTekst(Trin[k].mmoAnmaerkninger));
            q.setParam(QStringLiteral("ELEVENS_DELTAGELSE"), Trin[k].seDeltagelse->value());
            q.execQuery();
        }
        // Runs for all ten levels whatever was edited, so a level without a text gets a row with
        // NULL. A text of blanks alone is not empty and is stored as typed, unlike the certificate
        // remarks below.
        for (int k = 1; k <= 10; ++k) {
            db::Query q(&database, &trSkriv,
                        QStringLiteral("UPDATE OR INSERT INTO TKAR_VIDNESBYRD_PR_KLASSE "
                                       "(PERSON_ID, SKOLEAR, KLASSETRIN, VIDNESBYRD) VALUES "
                                       "(:APERSON_ID, :ASKOLEAR, :AKLASSETRIN, :AVIDNESBYRD) "
                                       "MATCHING (PERSON_ID, SKOLEAR, KLASSETRIN)"));
            q.setParam(QStringLiteral("APERSON_ID"), PersonId);
            q.setParam(QStringLiteral("ASKOLEAR"), Bruger().Skoleaar);
            q.setParam(QStringLiteral("AKLASSETRIN"), k);
            const QString tekst = glMemoTekst(Trin[k].mmoSupplerende);
            q.setParam(QStringLiteral("AVIDNESBYRD"),
                       tekst.isEmpty() ? QVariant() : QVariant(tekst));
            q.execQuery();
        }
        // MATCHING makes the person the key: the first save inserts the row, and later ones update
        // it.
        db::Query bem(&database, &trSkriv,
                      QStringLiteral("UPDATE OR INSERT INTO TKAR_BEMARKNINGER (PERSON_ID, "
                                     "BEMARKNINGER_AFGANGSBEVIS) VALUES (:PERSON_ID, "
                                     ":BEMARKNINGER_AFGANGSBEVIS) MATCHING (PERSON_ID)"));
        bem.setParam(QStringLiteral("PERSON_ID"), PersonId);
        bem.setParam(QStringLiteral("BEMARKNINGER_AFGANGSBEVIS"),
                     GLTekstEllerNull(glMemoTekst(mmoBemaerkninger)));
        bem.execQuery();
        // Everything above takes effect together here, so a new statement of the save has to stand
        // before this line.
        guard.commit();
        // Set last, so an exception from a statement or from the commit leaves it false.
        gemt = true;
    });
    // The window may stay open after a save, and a later close must not ask about grades and
    // remarks already stored.
    if (gemt) {
        KarakterAendringer = 0;
        BemaerkningAendringer = false;
    }
    return gemt;
}

// True means that the caller may go on: there was nothing to save, the user said no, or the save
// succeeded. False comes from a failed save and keeps the user on the pupil with the edits intact.
bool TfrmGL_Elevkaraktere::AskSaveChanges()
{
    // A pupil that was not found has nothing that could be stored.
    if (!btnGem->isEnabled() || (KarakterAendringer == 0 && !BemaerkningAendringer))
        return true;
    if (!Dialogs().confirm(GLAendringerSporgsmaal, QStringLiteral("Bekræft")))
        return true;
    return Save();
}

// Moves Step places in the shared list, -1 or 1 from the buttons. The question comes first,
// because the rest replaces what is on screen.
void TfrmGL_Elevkaraktere::StepElev(int Step)
{
    if (!AskSaveChanges())
        return;
    KarakterAendringer = 0;
    BemaerkningAendringer = false;
    // GLElevIndex() returns a reference, so this moves the shared position itself. It also stays
    // moved when the pupil is not found, which lets the user step past such an entry.
    GLElevIndex() += Step;
    UpdateNavigation();
    // value() gives an empty text for an index outside the list, and GLElevId() turns that, or an
    // entry that is no number, into 0.
    const int id = GLElevId(GLElevListe().value(GLElevIndex()));
    AskSaveChanges();
    ClearKarakterer();
    LoadElev(id);
}

// QDialog sends Esc here, so leaving that way asks about changes, while the Annuller button calls
// done() and goes past this. After a failed save the window stays open.
void TfrmGL_Elevkaraktere::reject()
{
    if (!AskSaveChanges())
        return;
    TBaseForm::reject();
}

// One list for the whole program, returned by reference so that callers can replace it. It
// outlives the window and keeps its entries until the next opening.
QStringList &GLElevListe()
{
    static QStringList liste;
    return liste;
}

// -1 means that the pupil shown has no position in the list.
int &GLElevIndex()
{
    static int index = -1;
    return index;
}

namespace {

// Runs the loads in the order they depend on each other and shows the window when both the
// testimonial discipline and the pupil were found.
void glVisElevkaraktere(int PersonId, QWidget *Owner)
{
    TfrmGL_Elevkaraktere window(Owner);
    {
        // Lives in a block of its own, so the busy cursor is gone before the modal window starts
        // to take input.
        shell::BusyCursor busy;
        // The method has already told the user why, so this just leaves; the window is on the
        // stack and goes away without having been shown.
        if (!window.LoadVidnesbyrdDisciplin())
            return;
        window.LoadVaerdiSaet();
        window.LoadDiscipliner();
        if (!window.LoadElev(PersonId))
            return;
    }
    shell::runModal(window);
}

} // namespace

// Opens on PersonId with the list to step through. When GLIngenElever() holds for the list, no
// window opens and the position is reset.
void ShowGLElevkaraktereForListe(const QString &ListText, int PersonId, QWidget *Owner)
{
    GLElevListe() = GLElevListeAfTekst(ListText);
    if (GLIngenElever(GLElevListe())) {
        GLElevIndex() = -1;
        return;
    }
    // The id is looked for as text, so 7 matches the entry "7" but not "07". Without a match the
    // position is -1 and the pupil is still shown.
    GLElevIndex() = int(GLElevListe().indexOf(QString::number(PersonId)));
    glVisElevkaraktere(PersonId, Owner);
}

// Opens one pupil alone. The list left by an earlier call is emptied first, which turns both
// navigation buttons off.
void ShowGLElevkaraktere(int PersonId, QWidget *Owner)
{
    GLElevListe().clear();
    GLElevIndex() = -1;
    glVisElevkaraktere(PersonId, Owner);
}
