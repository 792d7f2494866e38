/*
 * Builds modal pick lists over SQL rows: a data set feeds a model, the model a grid, and an opener
 * reads the chosen row back once the dialog is accepted. The customer and account openers first
 * call Start, which sorts, focuses the first row and replays the user's key into the grid, so that
 * typing begun in the calling field goes on as a search. Row filters run in the grid model over
 * rows already fetched, so a change of filter needs no new query. A focused row can be filtered
 * out, and those openers therefore check that it is still in view before they use it.
 */
#include "economy/core/vaelg_dialoger.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "economy/core/kontoplan_window.h"
#include "economy/core/okonomi_system.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// One callback shared by all customer dialogs, empty until SetKreditorOversigt fills it. As a
// function-local static it is constructed on first use, whatever the start-up order.
TfrmVaelgKundeDlg::TKreditorOversigt &kreditorOversigt()
{
    static TfrmVaelgKundeDlg::TKreditorOversigt oversigt;
    return oversigt;
}

// The live partners of the set of books with the name and address of their catalogue row.
const char *const partnerRows =
    "SELECT P.PARTNER_ID, P.PARTNERNR, P.PARTNERNR_INT, P.SYSTEM_ID, P.EKSTERNT_ID, P.FULDENAVN, "
    "P.FORNAVN, P.EFTERNAVN, P.ADRESSE1, P.ADRESSE2, P.POSTNR, P.KUNDETYPE, P.CPR "
    "FROM SP_UVO_PARTNER_SAMLET(:REGNSKABS_ID) P";

// Shapes partners like account rows so that they can be joined by UNION. The columns must match
// kontoRows in number and order: the partner id stands as ID, TypeId as KONTOTYPE_ID, 0 as
// MOMSTYPE_ID and the customer type as KONTOTYPE_TILHOER. Partners without a number are left out,
// since there would be nothing to hand back as KontoNr.
QString partnerAsKonto(const char *Kundetype, int TypeId, const char *TypeNavn)
{
    return QStringLiteral("SELECT C.PARTNER_ID AS ID, C.PARTNERNR_INT AS KONTONR, "
                          "CAST(LEFT(C.FULDENAVN, 25) AS VARCHAR(25)) AS BESKRIVELSE, %1, "
                          "CAST('%2' AS VARCHAR(10)), 0, CAST(C.KUNDETYPE AS VARCHAR(1)), "
                          "CAST(C.PARTNERNR AS VARCHAR(25)) FROM (%3) C "
                          "WHERE C.KUNDETYPE = '%4' AND C.PARTNER_ID IS NOT NULL AND "
                          "COALESCE(C.PARTNERNR, '') <> ''")
        .arg(TypeId)
        .arg(QLatin1String(TypeNavn), QLatin1String(partnerRows), QLatin1String(Kundetype));
}

// Open accounts of types 1 and 2, followed by debtors as type 5 and creditors as type 6. The
// column names come from this first SELECT. An ID is an account id or a partner id depending on
// the row, so the same number can mean two things; KONTOTYPE_ID tells them apart.
QString kontoRows()
{
    return QStringLiteral(
               "SELECT K.ID, CAST(K.KONTONR AS BIGINT) AS KONTONR, "
               "CAST(LEFT(K.BESKRIVELSE, 25) AS VARCHAR(25)) AS BESKRIVELSE, "
               "K.KONTOTYPE_ID, CAST(LEFT(K.KONTOTYPE, 10) AS VARCHAR(10)) AS KONTOTYPE, "
               "K.MOMSTYPE_ID, CAST(K.KONTOTYPE_TILHOER AS VARCHAR(1)) AS "
               "KONTOTYPE_TILHOER, CAST(K.KONTONR AS VARCHAR(25)) AS KONTONR_TXT "
               "FROM SP_UVOKONTO_S(:REGNSKABS_ID) K "
               "WHERE COALESCE(K.SPAERRET, 0) = 0 AND K.KONTOTYPE_ID IN (1, 2) "
               "UNION ") +
           partnerAsKonto("D", 5, "Debitor") + QStringLiteral(" UNION ") +
           partnerAsKonto("K", 6, "Kreditor");
}

grid::GridView *pickGrid(QWidget *Parent, const char *Name, db::DataSetModel *Model,
                         const QList<grid::Column> &Columns, const QString &KeyField)
{
    auto *g = new grid::GridView(Parent);
    g->setObjectName(QLatin1String(Name));
    g->setSourceModel(Model);
    g->setColumns(Columns);
    g->setKeyField(KeyField);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setIncrementalSearch(true);
    return g;
}

// Sends a key to the grid as if the user pressed it there, so its search starts with it.
void sendKey(grid::GridView *Grid, int Key, Qt::KeyboardModifiers Modifiers, const QString &Text)
{
    // sendEvent delivers at once and does not take ownership, so both events can live on the
    // stack.
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
    QCoreApplication::sendEvent(Grid, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
    QCoreApplication::sendEvent(Grid, &release);
}

// Qt's key codes from 0x20 to 0xFF equal the Latin-1 characters, so Key_A (0x41) becomes "a".
// Function and arrow keys lie far above that range and give an empty text. Shift is not
// considered; letters come out in lower case.
QString textOfKey(int Key)
{
    if (Key >= 0x20 && Key < 0x100 && QChar(Key).isPrint())
        return QString(QChar(Key)).toLower();
    return QString();
}

// Sorts ascending on Field and focuses its column on the first row.
void sortAndFocus(grid::GridView *Grid, const QString &Field)
{
    // The sort must come first, as the first row is taken from the view order it produces.
    Grid->sortByField(Field, Qt::AscendingOrder);
    const QList<int> rows = Grid->sourceRowsInViewOrder();
    if (!rows.isEmpty())
        Grid->setCurrentCell(rows.first(), Field);
    Grid->setFocus();
}

// A column missing from the result gives an empty text instead of an invalid index.
QString textAt(const db::DataSet &Ds, int Row, const char *Field)
{
    const int column = Ds.fieldIndex(QLatin1String(Field));
    return column < 0 ? QString() : Ds.value(Row, column).toString();
}

} // namespace

bool VaelgErCiffer(int Key)
{
    return Key >= Qt::Key_0 && Key <= Qt::Key_9;
}

bool VaelgKundeVises(int Kind, const QString &Kundetype)
{
    switch (Kind) {
    case 0:
        return Kundetype == QLatin1String("D");
    case 1:
        return Kundetype == QLatin1String("K");
    case 2:
        return Kundetype == QLatin1String("E");
    case 3:
        return true;
    default:
        return false;
    }
}

// Letter case counts differently by branch: "kontoplan" accepts Tilhoer in either case, while
// other kinds must match it exactly. Partner rows carry "D" or "K" and so drop out of "kontoplan".
// The text filter only narrows further: with Kind "K" and Filter "han", a creditor "Hansen" stays
// and a debtor "Hansen" does not.
bool VaelgKontoVises(const QString &Kind, const QString &Tilhoer, const QString &Beskrivelse,
                     const QString &Filter)
{
    bool shown = true;
    if (Kind.isEmpty() || Kind == QLatin1String("F"))
        shown = true;
    else if (Kind.compare(QLatin1String("kontoplan"), Qt::CaseInsensitive) == 0) {
        const QString t = Tilhoer.toUpper();
        shown = t.isEmpty() || t == QLatin1String("F") || t == QLatin1String("P") ||
                t == QLatin1String("B");
    } else
        shown = Tilhoer == Kind;
    if (shown && !Filter.isEmpty())
        shown = Beskrivelse.contains(Filter, Qt::CaseInsensitive);
    return shown;
}

// The partner rows' types 5 and 6 fall to the default and give an empty letter.
QString VaelgKontoKindLetter(int KontotypeId)
{
    switch (KontotypeId) {
    case 1:
        return QStringLiteral("S");
    case 2:
        return QStringLiteral("D");
    case 3:
        return QStringLiteral("U");
    case 4:
        return QStringLiteral("O");
    default:
        return QString();
    }
}

// Digits and punctuation have no case, so "40-10" holds no letter while "40a" does.
bool VaelgHarBogstav(const QString &Typed)
{
    for (const QChar c : Typed)
        if (c.toLower() != c.toUpper())
            return true;
    return false;
}

// ---- customers

TfrmVaelgKundeDlg::TfrmVaelgKundeDlg(QWidget *Owner, int Kind)
    : TfrmStdDlg(Owner)
    , kind(Kind)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    setObjectName(QStringLiteral("frmVaelgKundeDlg"));
    setWindowTitle(QStringLiteral("Vælg kunde"));
    dsKunder = std::make_unique<db::DataSet>(&system.Database(), &system.ReadTransaction());
    dsKunder->setSelectSQL(QLatin1String(partnerRows));
    dsKunder->setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    // The model is declared after the data set and so destroyed before it; it never points at a
    // data set that is gone.
    model = std::make_unique<db::DataSetModel>(dsKunder.get());

    cxgKunder = pickGrid(pnlContent, "cxgKunder", model.get(),
                         {{QStringLiteral("PARTNERNR"), QStringLiteral("Kundenr.")},
                          {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
                          {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
                          {QStringLiteral("ADRESSE1"), QStringLiteral("Adresse1")},
                          {QStringLiteral("ADRESSE2"), QStringLiteral("Adresse2")},
                          {QStringLiteral("POSTNR"), QStringLiteral("Postnr")},
                          {QStringLiteral("KUNDETYPE"), QStringLiteral("Type")}},
                         QStringLiteral("PARTNER_ID"));
    // The filter asks the data set for each row's type, and kind stays fixed for the life of the
    // dialog.
    cxgKunder->gridModel()->setRowFilter(
        [this](int row) { return VaelgKundeVises(kind, textAt(*dsKunder, row, "KUNDETYPE")); });
    auto *layout = new QVBoxLayout(pnlContent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgKunder);

    btnOpret = new QPushButton(QStringLiteral("O&pret"), btnOk->parentWidget());
    btnOpret->setObjectName(QStringLiteral("btnOpret"));
    // Inserting at the index of OK places the button just before it in the strip.
    if (auto *strip = qobject_cast<QHBoxLayout *>(btnOk->parentWidget()->layout()))
        strip->insertWidget(strip->indexOf(btnOk), btnOpret);
    // Creating is offered only in the creditor list. Whether a callback exists is tested once,
    // here, so one installed later affects only dialogs created after that.
    btnOpret->setVisible(kind == 1);
    btnOpret->setEnabled(bool(kreditorOversigt()));
    connect(btnOpret, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Opret(); }); });
    // Keeps the data set's current record on the focused row; a row of -1 means no focus and
    // leaves the record where it was.
    connect(cxgKunder, &grid::GridView::currentSourceRowChanged, this, [this](int row) {
        if (row >= 0)
            dsKunder->setRecNo(row);
    });
    dsKunder->open();
    // The filter was installed while the data set was still closed, so it is applied again now
    // that there are rows.
    cxgKunder->gridModel()->refilter();
}

TfrmVaelgKundeDlg::~TfrmVaelgKundeDlg() = default;

void TfrmVaelgKundeDlg::SetKreditorOversigt(TKreditorOversigt Oversigt)
{
    kreditorOversigt() = std::move(Oversigt);
}

// Key_5 sorts on PARTNERNR and types "5"; Key_M sorts on FORNAVN and types "m". Key 0 sorts on
// FORNAVN and types nothing. The column has to be focused before the key is sent, because the
// search is started there.
void TfrmVaelgKundeDlg::Start(int Key, Qt::KeyboardModifiers Modifiers)
{
    sortAndFocus(cxgKunder,
                 VaelgErCiffer(Key) ? QStringLiteral("PARTNERNR") : QStringLiteral("FORNAVN"));
    if (Key != 0)
        sendKey(cxgKunder, Key, Modifiers, textOfKey(Key));
}

// The focused partner's id is saved before closing, because row numbers may shift when the rows
// are read again. Focus then goes to PartnerId if listed, else to the saved partner, else to the
// first row shown.
void TfrmVaelgKundeDlg::Reload(int PartnerId)
{
    const int row = cxgKunder->currentSourceRow();
    const QVariant id =
        row >= 0 ? dsKunder->value(row, dsKunder->fieldIndex(QStringLiteral("PARTNER_ID")))
                 : QVariant();
    dsKunder->close();
    dsKunder->open();
    cxgKunder->gridModel()->refilter();
    if (PartnerId > 0 && cxgKunder->locateId(PartnerId))
        return;
    if (!id.isValid() || !cxgKunder->locateId(id)) {
        const QList<int> rows = cxgKunder->sourceRowsInViewOrder();
        if (!rows.isEmpty())
            cxgKunder->setCurrentSourceRow(rows.first());
    }
}

void TfrmVaelgKundeDlg::Opret()
{
    if (!kreditorOversigt())
        return;
    // A result of 0, for no creditor created, still reads the rows again but keeps the focus on
    // the same partner.
    Reload(kreditorOversigt()(this));
}

int TfrmVaelgKundeDlg::SelectCustomer(QWidget *Owner, int Key, int Kind, QString &PartnerNr,
                                      Qt::KeyboardModifiers Modifiers)
{
    TfrmVaelgKundeDlg w(Owner, Kind);
    w.Start(Key, Modifiers);
    if (shell::runModal(w) != QDialog::Accepted)
        return -1;
    const int row = w.cxgKunder->currentSourceRow();
    // OK on an empty list, or with the focused row filtered out, counts as cancelled, and
    // PartnerNr stays untouched.
    if (row < 0 || !w.cxgKunder->sourceRowsInViewOrder().contains(row))
        return -1;
    PartnerNr = textAt(*w.dsKunder, row, "PARTNERNR");
    return w.dsKunder->value(row, w.dsKunder->fieldIndex(QStringLiteral("PARTNER_ID"))).toInt();
}

// ---- accounts

TfrmVaelgKontonrDlg::TfrmVaelgKontonrDlg(QWidget *Owner)
    : TfrmStdDlg(Owner)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    setObjectName(QStringLiteral("frmVaelgKontonrDlg"));
    setWindowTitle(QStringLiteral("Vælg kontonr"));
    dsKonti = std::make_unique<db::DataSet>(&system.Database(), &system.ReadTransaction());
    dsKonti->setSelectSQL(kontoRows());
    dsKonti->setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    model = std::make_unique<db::DataSetModel>(dsKonti.get());

    edFilter = new QLineEdit(pnlContent);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    cxgKonti = pickGrid(pnlContent, "cxgKonti", model.get(),
                        {{QStringLiteral("KONTONR_TXT"), QStringLiteral("Kontonr")},
                         {QStringLiteral("BESKRIVELSE"), QStringLiteral("Beskrivelse")},
                         {QStringLiteral("KONTOTYPE"), QStringLiteral("Type")}},
                        QStringLiteral("ID"));
    // Until filterOn is set, every row passes. The lambda reads edFilter, which is why the field
    // is created before the grid.
    cxgKonti->gridModel()->setRowFilter([this](int row) {
        return !filterOn || VaelgKontoVises(kind, textAt(*dsKonti, row, "KONTOTYPE_TILHOER"),
                                            textAt(*dsKonti, row, "BESKRIVELSE"), edFilter->text());
    });
    auto *layout = new QVBoxLayout(pnlContent);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Filter"), pnlContent));
    filterRow->addWidget(edFilter, 1);
    layout->addLayout(filterRow);
    layout->addWidget(cxgKonti, 1);

    // Typing turns the filter on even if SetKind was never called; kind is then empty, so only the
    // text narrows the list.
    connect(edFilter, &QLineEdit::textChanged, this, [this] {
        filterOn = true;
        ApplyFilter();
    });
    connect(cxgKonti, &grid::GridView::currentSourceRowChanged, this, [this](int row) {
        if (row >= 0)
            dsKonti->setRecNo(row);
    });
    dsKonti->open();
}

TfrmVaelgKontonrDlg::~TfrmVaelgKontonrDlg() = default;

// Call this before Start, so that Start sorts and focuses among the rows of the kind only.
void TfrmVaelgKontonrDlg::SetKind(const QString &Kind)
{
    kind = Kind;
    filterOn = true;
    ApplyFilter();
}

void TfrmVaelgKontonrDlg::ApplyFilter()
{
    cxgKonti->gridModel()->refilter();
    const int row = cxgKonti->currentSourceRow();
    // Refiltering can hide the focused row, so focus moves to the first one left. With none left
    // the focus is not moved, and ValgtId answers -1.
    if (row < 0 || !cxgKonti->sourceRowsInViewOrder().contains(row)) {
        const QList<int> rows = cxgKonti->sourceRowsInViewOrder();
        if (!rows.isEmpty())
            cxgKonti->setCurrentSourceRow(rows.first());
    }
}

// Typed decides the sort column when it is not empty, otherwise Key does: "4010" sorts on the
// number, "Løn" on the description. A Key other than 0 is the only thing sent to the grid; Typed
// is replayed only with Key 0. With neither, the list is sorted on the description and no search
// starts.
void TfrmVaelgKontonrDlg::Start(int Key, Qt::KeyboardModifiers Modifiers, const QString &Typed)
{
    bool byNumber;
    if (!Typed.isEmpty())
        byNumber = !VaelgHarBogstav(Typed);
    else
        byNumber = VaelgErCiffer(Key);
    sortAndFocus(cxgKonti,
                 byNumber ? QStringLiteral("KONTONR_TXT") : QStringLiteral("BESKRIVELSE"));
    if (Key != 0)
        sendKey(cxgKonti, Key, Modifiers, textOfKey(Key));
    else
        for (const QChar c : Typed.toUpper())
            sendKey(cxgKonti, c.unicode(), Qt::NoModifier, QString(c));
}

// A focused row that the filter hides counts as no choice.
int TfrmVaelgKontonrDlg::ValgtId() const
{
    const int row = cxgKonti->currentSourceRow();
    if (row < 0 || !cxgKonti->sourceRowsInViewOrder().contains(row))
        return -1;
    return dsKonti->value(row, dsKonti->fieldIndex(QStringLiteral("ID"))).toInt();
}

int TfrmVaelgKontonrDlg::SelectKontoId(QWidget *Owner, int Key, Qt::KeyboardModifiers Modifiers)
{
    QString kontoNr;
    return SelectKonto(Owner, Key, kontoNr, Modifiers);
}

int TfrmVaelgKontonrDlg::SelectKonto(QWidget *Owner, int Key, QString &KontoNr,
                                     Qt::KeyboardModifiers Modifiers)
{
    TfrmVaelgKontonrDlg w(Owner);
    w.Start(Key, Modifiers, QString());
    if (shell::runModal(w) != QDialog::Accepted)
        return -1;
    const int id = w.ValgtId();
    // KontoNr is written only together with a valid id, so after -1 the caller still has its old
    // number.
    if (id >= 0)
        KontoNr = textAt(*w.dsKonti, w.cxgKonti->currentSourceRow(), "KONTONR_TXT");
    return id;
}

int TfrmVaelgKontonrDlg::SelectKontoOfKind(QWidget *Owner, const QString &Kind, QString &KontoNr,
                                           const QString &Caption)
{
    TfrmVaelgKontonrDlg w(Owner);
    w.setWindowTitle(Caption);
    w.SetKind(Kind);
    w.Start(0, Qt::NoModifier, QString());
    if (shell::runModal(w) != QDialog::Accepted)
        return -1;
    const int id = w.ValgtId();
    if (id >= 0)
        KontoNr = textAt(*w.dsKonti, w.cxgKonti->currentSourceRow(), "KONTONR_TXT");
    return id;
}

// All four outputs change only when a row is chosen. For a debtor, Kind becomes "D", MomsTypeId 0
// and KindLetter empty; for an account of type 2, KindLetter becomes "D". The same letter thus
// means debtor in Kind and drift in KindLetter.
int TfrmVaelgKontonrDlg::SelectKontoForLine(QWidget *Owner, const QString &Typed, QString &Kind,
                                            int &MomsTypeId, QString &KindLetter, QString &KontoNr)
{
    TfrmVaelgKontonrDlg w(Owner);
    w.SetKind(Kind);
    w.Start(0, Qt::NoModifier, Typed);
    if (shell::runModal(w) != QDialog::Accepted)
        return -1;
    const int id = w.ValgtId();
    if (id < 0)
        return -1;
    const db::DataSet &ds = *w.dsKonti;
    const int row = w.cxgKonti->currentSourceRow();
    Kind = textAt(ds, row, "KONTOTYPE_TILHOER");
    MomsTypeId = ds.value(row, ds.fieldIndex(QStringLiteral("MOMSTYPE_ID"))).toInt();
    KindLetter =
        VaelgKontoKindLetter(ds.value(row, ds.fieldIndex(QStringLiteral("KONTOTYPE_ID"))).toInt());
    KontoNr = textAt(ds, row, "KONTONR_TXT");
    return id;
}

// ---- journal texts

TfrmVaelgTekstDlg::TfrmVaelgTekstDlg(QWidget *Owner, db::Transaction &Transaction, int KontoId)
    : TfrmStdDlg(Owner)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    setObjectName(QStringLiteral("frmVaelgTekstDlg"));
    setWindowTitle(QStringLiteral("Vælg tekst"));
    // Reads on the caller's transaction, unlike the other two dialogs, which use the economy's
    // read transaction.
    dsTekster = std::make_unique<db::DataSet>(&system.Database(), &Transaction);
    // Grouping lists each text once however many lines use it, and MIN(L.ID) gives the group a
    // single id to serve as the grid's key.
    dsTekster->setSelectSQL(
        QStringLiteral("SELECT MIN(L.ID) AS ID, L.TEKST FROM TUVOFI_POSTKLADDELINJE L "
                       "WHERE L.REGNSKABS_ID = :REGNSKABS_ID AND L.DELETED = 0 "
                       "AND L.TEKST IS NOT NULL") +
        (KontoId > 0 ? QStringLiteral(" AND L.MOD_KONTO_ID = :KONTO_ID") : QString()) +
        QStringLiteral(" GROUP BY L.TEKST ORDER BY L.TEKST"));
    dsTekster->setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    // The parameter exists in the SQL only under this same condition, so the two tests must be
    // kept alike.
    if (KontoId > 0)
        dsTekster->setParam(QStringLiteral("KONTO_ID"), KontoId);
    model = std::make_unique<db::DataSetModel>(dsTekster.get());
    cxgTekster =
        pickGrid(pnlContent, "cxgTekster", model.get(),
                 {{QStringLiteral("TEKST"), QStringLiteral("Tekst")}}, QStringLiteral("ID"));
    auto *layout = new QVBoxLayout(pnlContent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgTekster);
    connect(cxgTekster, &grid::GridView::doubleClicked, btnOk, &QPushButton::click);
    dsTekster->open();
    const QList<int> rows = cxgTekster->sourceRowsInViewOrder();
    if (!rows.isEmpty())
        cxgTekster->setCurrentCell(rows.first(), QStringLiteral("TEKST"));
    cxgTekster->setFocus();
}

TfrmVaelgTekstDlg::~TfrmVaelgTekstDlg() = default;

void TfrmVaelgTekstDlg::SelectText(QWidget *Owner, db::Transaction &Transaction, QString &Text,
                                   int KontoId)
{
    // Cleared before the dialog opens, so cancelling wipes what the caller passed in, whereas the
    // customer and account openers leave their number untouched.
    Text.clear();
    TfrmVaelgTekstDlg w(Owner, Transaction, KontoId);
    if (shell::runModal(w) != QDialog::Accepted)
        return;
    // No row filter is set on this grid, so a focused row is enough and the view order is not
    // checked.
    const int row = w.cxgTekster->currentSourceRow();
    if (row >= 0)
        Text = textAt(*w.dsTekster, row, "TEKST");
}

// Hands the chart of accounts a callback, so that window can open the picker without this code
// being named there. The kind "kontoplan" keeps debtors and creditors out, so the id returned is
// an account's and not a partner's. Cancelling, or accepting with no row, gives an empty optional.
void RegisterVaelgDialoger()
{
    TfrmKontoplan::SetKontoVaelger([](QWidget *Owner) -> std::optional<TfrmKontoplan::TValgtKonto> {
        QString kontoNr;
        const int id =
            TfrmVaelgKontonrDlg::SelectKontoOfKind(Owner, QStringLiteral("kontoplan"), kontoNr,
                                                   QStringLiteral("Flyt posteringer til konto"));
        if (id < 0)
            return std::nullopt;
        return TfrmKontoplan::TValgtKonto{id, kontoNr};
    });
}
