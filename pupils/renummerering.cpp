/*
 * Renumbers pupils' class memberships in a chosen sort order. The dialog starts from the sort
 * settings in Bruger(); OK writes the choices back there, turns them into an ORDER BY text and
 * passes it to one of two routines. One numbers class by class with separate updates, the other
 * hands a single sorted id list to a stored procedure. ClassIds must be filled before OK, since
 * both routines return at once when it is empty.
 */
#include "pupils/renummerering.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/user/bruger.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The memberships that count: current at the work date, of a person not marked 90.
const char *const TaelleligeMedlemskaber =
    "FROM TELEVTILHOLD ETH INNER JOIN TPERSON P ON P.ID = ETH.ELEVID "
    "WHERE ETH.FRA_DATO <= :WORKDATE AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) "
    "AND (P.STATUS IS NULL OR P.STATUS <> 90) ";

// Makes the inside of an SQL IN list, so 12 and 7 become "12,7". An empty list would leave "IN
// ()", which is invalid SQL; the caller therefore returns early when there are no classes.
QString classIdList(const QList<int> &Ids)
{
    QStringList parts;
    for (const int id : Ids)
        parts << QString::number(id);
    return parts.join(u',');
}

} // namespace

// Faldende reverses both name or date columns but not the grouping on sex. Sortering 2,
// descending, with Gruppering 1 gives "P.KON, P.FOEDDTO DESC, P.EFTERNAVN DESC".
QString RenummereringOrderBy(int Sortering, bool Faldende, int Gruppering)
{
    QString order;
    if (Gruppering == 1)
        order = QStringLiteral("P.KON, ");
    else if (Gruppering == 2)
        order = QStringLiteral("P.KON DESC, ");
    static const char *const columns[3][2] = {
        {"P.EFTERNAVN", "P.FORNAVN"}, {"P.FORNAVN", "P.EFTERNAVN"}, {"P.FOEDDTO", "P.EFTERNAVN"}};
    // An index outside the table falls back to surname first.
    const int s = Sortering >= 0 && Sortering <= 2 ? Sortering : 0;
    const QString dir = Faldende ? QStringLiteral(" DESC") : QString();
    return order + QLatin1String(columns[s][0]) + dir + QStringLiteral(", ") +
           QLatin1String(columns[s][1]) + dir;
}

TFormRenummerering::TFormRenummerering(QWidget *Owner, db::Database &Database)
    : TBaseForm(Owner)
    , database(Database)
{
    setObjectName(QStringLiteral("FormRenummerering"));
    setWindowTitle(QStringLiteral("Renummerering"));
    auto *layout = new QVBoxLayout(this);
    // The position of a caption becomes the button's index, and that index is the value
    // BuildOrderBy stores and RenummereringOrderBy interprets. Reordering captions therefore
    // changes their meaning. Each group has its own box as parent, which keeps the radio buttons
    // exclusive within that group only.
    const auto group = [&](const char *Name, const char *Caption,
                           std::initializer_list<const char *> Items, QRadioButton **Buttons) {
        auto *box = new QGroupBox(QString::fromUtf8(Caption), this);
        box->setObjectName(QLatin1String(Name));
        auto *inner = new QVBoxLayout(box);
        int i = 0;
        for (const char *item : Items) {
            Buttons[i] = new QRadioButton(QString::fromUtf8(item), box);
            Buttons[i]->setObjectName(QLatin1String(Name) + QString::number(i));
            inner->addWidget(Buttons[i]);
            ++i;
        }
        layout->addWidget(box);
    };
    group("rgSortering", "Sortering",
          {"Efternavn, fornavn", "Fornavn, efternavn", "Fødselsdato, efternavn"}, rbSortering);
    group("rgRaekkefoelge", "Rækkefølge", {"Stigende", "Faldende"}, rbRaekkefoelge);
    group("rgGruppering", "Gruppering",
          {"Ingen gruppering på køn", "Piger før drenge", "Drenge før piger"}, rbGruppering);
    group("rgNulstilning", "Nulstilning",
          {"Tildel fortløbende", "Tildel forløbende grupperet på klasse",
           "Tildel fortløbende indenfor klasser"},
          rbNulstilning);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("Annuller"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnAnnuller"));
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());

    const TBruger &bruger = Bruger();
    // Guards the array index against a stored setting outside 0 to 2.
    const auto inRange = [](int Value) { return Value >= 0 && Value <= 2 ? Value : 0; };
    rbSortering[inRange(bruger.Sorteringskriterie)]->setChecked(true);
    rbRaekkefoelge[bruger.Faldende ? 1 : 0]->setChecked(true);
    rbGruppering[inRange(bruger.Gruppering)]->setChecked(true);
    // Unlike the three settings above, this choice is not kept in Bruger(), so each new dialog
    // starts with numbering inside each class.
    rbNulstilning[2]->setChecked(true);
}

TFormRenummerering::~TFormRenummerering() = default;

// Has a side effect: the choices are written to the shared Bruger() object, where the next dialog
// finds them. Since only OK calls it, cancelling leaves the settings untouched.
QString TFormRenummerering::BuildOrderBy()
{
    const auto chosen = [](QRadioButton *const *Buttons, int Count) {
        for (int i = 0; i < Count; ++i)
            if (Buttons[i]->isChecked())
                return i;
        return 0;
    };
    TBruger &bruger = Bruger();
    bruger.Gruppering = chosen(rbGruppering, 3);
    bruger.Sorteringskriterie = chosen(rbSortering, 3);
    bruger.Faldende = rbRaekkefoelge[1]->isChecked();
    return RenummereringOrderBy(bruger.Sorteringskriterie, bruger.Faldende, bruger.Gruppering);
}

// ClassIds sets the order of the classes, OrderBy the order within each. With classes of three and
// two pupils, RestartPerClass gives 1-3 and 1-2; otherwise the numbers run 1-3 and 4-5. All
// classes share one transaction, committed after the last.
void TFormRenummerering::RenumberPerClass(const QString &OrderBy, bool RestartPerClass)
{
    if (ClassIds.isEmpty())
        return;
    db::Transaction &write = *database.defaultUpdateTransaction();
    db::TransactionGuard guard(write);
    const shell::BusyCursor busy;
    int nummer = 1;
    for (const int holdId : std::as_const(ClassIds)) {
        // OrderBy is built from fixed column texts only.
        db::Query read(&database, &write,
                       QStringLiteral("SELECT ETH.ID ") + QLatin1String(TaelleligeMedlemskaber) +
                           QStringLiteral("AND ETH.HOLDID = :HOLDID ORDER BY ") + OrderBy);
        read.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        read.setParam(QStringLiteral("HOLDID"), holdId);
        // The ids are collected and the query closed before the first update, so the rows are not
        // changed while they are still being read.
        QList<int> medlemskaber;
        for (read.execQuery(); !read.eof(); read.next())
            medlemskaber << read.field(0).asInteger();
        read.close();
        db::Query update(&database, &write,
                         QStringLiteral("UPDATE TELEVTILHOLD SET ELEVNUMMER = :NR WHERE ID = :ID"));
        for (const int id : std::as_const(medlemskaber)) {
            update.setParam(QStringLiteral("NR"), nummer++);
            update.setParam(QStringLiteral("ID"), id);
            update.execQuery();
            update.close();
        }
        if (RestartPerClass)
            nummer = 1;
    }
    guard.commit();
}

// Numbers the classes as one sorted whole, so pupils of different classes mix. Its selection is
// narrower than in RenumberPerClass: the membership needs a class level, and the class must be a
// main class of the current school and school year.
void TFormRenummerering::RenumberAcrossClasses(const QString &OrderBy)
{
    if (ClassIds.isEmpty())
        return;
    // SELECT DISTINCT requires the sort columns in the select list, so OrderBy is repeated there
    // with " DESC" removed, as a direction is legal only in ORDER BY. The membership id stays
    // first, which is why field 0 is read.
    QStringList ids;
    {
        // The class ids are whole numbers we format ourselves; OrderBy is fixed texts.
        db::Query read(
            &database, database.defaultTransaction(),
            QStringLiteral("SELECT DISTINCT ETH.ID, ") +
                QString(OrderBy).remove(QStringLiteral(" DESC")) + QStringLiteral(" ") +
                QLatin1String(TaelleligeMedlemskaber) + QStringLiteral("AND ETH.HOLDID IN (") +
                classIdList(ClassIds) +
                QStringLiteral(") AND ETH.ELEVKLASSETRIN IS NOT NULL AND EXISTS (SELECT 1 FROM "
                               "THOLD H INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER JOIN "
                               "TSKOLE S ON S.ID = SA.SKOLEID WHERE H.ID = ETH.HOLDID AND "
                               "H.STAMKLASSE = 1 AND SA.SKOLEAR = :SKOLEAAR AND S.ID = :SKOLEID "
                               "AND COALESCE(S.HOVEDSKOLE, 0) = 0) ORDER BY ") +
                OrderBy);
        read.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        read.setParam(QStringLiteral("SKOLEAAR"), Bruger().Skoleaar);
        read.setParam(QStringLiteral("SKOLEID"), Bruger().GetAktuelSkoleId());
        for (read.execQuery(); !read.eof(); read.next())
            ids << read.field(0).asString();
    }
    db::Transaction &write = *database.defaultUpdateTransaction();
    write.startIfNeeded();
    try {
        const shell::BusyCursor busy;
        db::Query q(
            &database, &write,
            QStringLiteral("EXECUTE PROCEDURE SET_ELEVNR_FORTLOEB_TVAERS_HOLD(:AETH_ID_LISTE)"));
        // The list carries the sort order: its ids stand in the sequence the query returned them.
        q.setParam(QStringLiteral("AETH_ID_LISTE"), ids.join(u','));
        q.execQuery();
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
    }
    if (write.active())
        write.commit();
}

// Option 0 numbers across classes; options 1 and 2 both go class by class and differ only in the
// restart. accept() comes last, so an exception from RenumberPerClass leaves the dialog open.
void TFormRenummerering::btnOKClick()
{
    const QString orderBy = BuildOrderBy();
    if (rbNulstilning[0]->isChecked())
        RenumberAcrossClasses(orderBy);
    else
        RenumberPerClass(orderBy, rbNulstilning[2]->isChecked());
    accept();
}
