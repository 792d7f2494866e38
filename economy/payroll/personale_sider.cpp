#include "economy/payroll/personale_sider.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "economy/payroll/ansaettelser_rules.h"
#include "economy/payroll/personale_rules.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/display_format.h"
#include "shell/grid/grid_model.h"
#include "shell/grid/grid_view.h"
#include "shell/widget_names.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <stdexcept>

using shell::named;

namespace {

const QString PS_ID = QStringLiteral("ID");
const QString PS_PERSON_ID = QStringLiteral("PERSON_ID");
const QString PS_REGNSKABS_ID = QStringLiteral("REGNSKABS_ID");
const QString PS_DATO = QStringLiteral("dd-MM-yyyy");
const QString PS_BELOEB = QStringLiteral("#,##0.00");

// The fields of each kind the pages check.
const QStringList psDatoer{QStringLiteral("FRA_DATO"),   QStringLiteral("TIL_DATO"),
                           QStringLiteral("DATO"),       QStringLiteral("KOERSELSDATO"),
                           QStringLiteral("GYLDIG_FRA"), QStringLiteral("GYLDIG_TIL")};
const QStringList psFradrag{QStringLiteral("DAGS_FRADRAG"), QStringLiteral("UGE_FRADRAG"),
                            QStringLiteral("F14DAGS_FRADRAG"), QStringLiteral("MAANEDS_FRADRAG")};
const QStringList psProcenter{QStringLiteral("TRAEKPCT"), QStringLiteral("ASKAT_PCT"),
                              QStringLiteral("INDBETAL_PROCENT")};
const QStringList psHeleTal{QStringLiteral("TRAEKPCT"), QStringLiteral("ASKAT_PCT"),
                            QStringLiteral("INDKOMST_AAR"), QStringLiteral("REGNR")};
const QStringList psBeloeb{QStringLiteral("MAXAINDK_FRIKORT"),
                           QStringLiteral("DAGS_FRADRAG"),
                           QStringLiteral("UGE_FRADRAG"),
                           QStringLiteral("F14DAGS_FRADRAG"),
                           QStringLiteral("MAANEDS_FRADRAG"),
                           QStringLiteral("INDBETAL_BELOEB"),
                           QStringLiteral("INDBETAL_PROCENT"),
                           QStringLiteral("ANTAL_DAGE"),
                           QStringLiteral("ANTAL"),
                           QStringLiteral("FERIE_BERETTIGET_LOEN"),
                           QStringLiteral("ANTAL_TIMER"),
                           QStringLiteral("EGEN_PENSION"),
                           QStringLiteral("EGEN_ATP"),
                           QStringLiteral("AM_BIDRAG_AINDKOMST"),
                           QStringLiteral("AM_BIDRAG"),
                           QStringLiteral("SKAT"),
                           QStringLiteral("NETTO_LOEN")};

// The other end of a date pair, or empty.
QString psModDato(const QString &Field)
{
    if (Field == QStringLiteral("FRA_DATO"))
        return QStringLiteral("TIL_DATO");
    if (Field == QStringLiteral("TIL_DATO"))
        return QStringLiteral("FRA_DATO");
    if (Field == QStringLiteral("GYLDIG_FRA"))
        return QStringLiteral("GYLDIG_TIL");
    if (Field == QStringLiteral("GYLDIG_TIL"))
        return QStringLiteral("GYLDIG_FRA");
    return {};
}

std::optional<db::Decimal> psDecimal(const QVariant &Value)
{
    if (!Value.isValid() || Value.isNull())
        return std::nullopt;
    if (db::isDecimalVariant(Value))
        return Value.value<db::Decimal>();
    return db::Decimal::fromString(Value.toString());
}

QVariant psVariant(const std::optional<db::Decimal> &Value)
{
    return Value ? QVariant::fromValue(*Value) : QVariant();
}

QString psDisplay(const db::Decimal &Value)
{
    return grid::formatValue(QVariant::fromValue(Value), PS_BELOEB);
}

grid::Column psColumn(const QString &Field, const QString &Caption, const QString &Format = {},
                      bool Editable = true, int Width = 0)
{
    grid::Column c(Field, Caption, Format);
    c.editable = Editable;
    c.width = Width;
    return c;
}

QAction *psAction(QWidget *Owner, const QString &Caption, const char *Name)
{
    auto *a = new QAction(Caption, Owner);
    a->setObjectName(QString::fromLatin1(Name));
    Owner->addAction(a);
    return a;
}

// Insert adds a row and Delete removes the current one.
void psRowKeys(grid::GridView *Grid, std::function<void()> Add, std::function<void()> Remove)
{
    Grid->setKeyHook([Add, Remove](int key, Qt::KeyboardModifiers modifiers) {
        if (key == Qt::Key_Insert && Add) {
            shell::showErrorsOf(Add);
            return true;
        }
        if ((key == Qt::Key_Delete && (modifiers & Qt::ControlModifier)) && Remove) {
            shell::showErrorsOf(Remove);
            return true;
        }
        return false;
    });
}

QList<std::pair<QVariant, QString>> psItems(db::DataSet &DataSet, const QString &Text)
{
    QList<std::pair<QVariant, QString>> items;
    if (!DataSet.active())
        return items;
    for (int r = 0; r < DataSet.recordCount(); ++r)
        items.append({DataSet.value(r, DataSet.fieldIndex(PS_ID)),
                      DataSet.value(r, DataSet.fieldIndex(Text)).toString().trimmed()});
    return items;
}

} // namespace

// The pages' grids: an edit goes to the page, which checks it and posts the row at once.
class TPersonaleSideModel : public db::DataSetModel
{
public:
    TPersonaleSideModel(db::DataSet *ds, TfrLoenPersonaleSideBase *page, QStringList editable,
                        std::function<bool(int row)> open = {})
        : db::DataSetModel(ds)
        , page(page)
        , editable(std::move(editable))
        , open(std::move(open))
    {}

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
            return false;
        bool taken = false;
        shell::showErrorsOf(
            [&] { taken = page->EditCell(*dataSet(), index.row(), fieldOf(index), value); });
        return taken;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = db::DataSetModel::flags(index);
        if (!index.isValid())
            return f;
        if (editable.contains(fieldOf(index)) && (!open || open(index.row())))
            f |= Qt::ItemIsEditable;
        else
            f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    QString fieldOf(const QModelIndex &index) const
    {
        return dataSet()->fieldName(fieldIndexOfColumn(index.column()));
    }
    TfrLoenPersonaleSideBase *page;
    QStringList editable;
    std::function<bool(int)> open;
};

// ---- Shared ------------------------------------------------------------------------------------

TfrmLoenPersonaleOversigt *TfrLoenPersonaleSideBase::Vindue() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *v = qobject_cast<TfrmLoenPersonaleOversigt *>(w))
            return v;
    return nullptr;
}

std::unique_ptr<db::DataSet> TfrLoenPersonaleSideBase::MakeDataSet()
{
    auto ds = std::make_unique<db::DataSet>(database, transaction, transaction);
    dataSets.append(ds.get());
    return ds;
}

void TfrLoenPersonaleSideBase::Post(db::DataSet &DataSet)
{
    const db::DataSet::State state = DataSet.state();
    if (state != db::DataSet::State::Edit && state != db::DataSet::State::Insert)
        return;
    DataSet.post();
    Q_EMIT Changed();
}

void TfrLoenPersonaleSideBase::PostEdits()
{
    for (db::DataSet *ds : dataSets)
        if (ds->active())
            Post(*ds);
}

QString TfrLoenPersonaleSideBase::CheckCell(db::DataSet &DataSet, int Row, const QString &Field,
                                            QVariant &Value)
{
    QString fejl;
    if (psDatoer.contains(Field)) {
        const std::optional<QDate> d = LoenParseDato(Value.toString(), &fejl);
        if (!d)
            return fejl;
        Value = d->isValid() ? QVariant(*d) : QVariant();
        const QString mod = psModDato(Field);
        if (!mod.isEmpty()) {
            const QDate other = DataSet.value(Row, DataSet.fieldIndex(mod)).toDate();
            const bool fra =
                Field.endsWith(QStringLiteral("FRA_DATO")) || Field == QStringLiteral("GYLDIG_FRA");
            return fra ? LoenDatoOrdenFejl(*d, other) : LoenDatoOrdenFejl(other, *d);
        }
        return {};
    }
    if (psHeleTal.contains(Field)) {
        const QString t = Value.toString().trimmed();
        bool ok = true;
        const int n = t.toInt(&ok);
        if (!t.isEmpty() && !ok)
            return QStringLiteral("\"%1\" er ikke et helt tal.").arg(t);
        Value = t.isEmpty() ? QVariant() : QVariant(n);
        if (psProcenter.contains(Field) && !t.isEmpty())
            return PersonaleProcentFejl(db::Decimal(n, 0));
        return {};
    }
    if (psBeloeb.contains(Field)) {
        const std::optional<db::Decimal> d =
            db::isDecimalVariant(Value) ? psDecimal(Value) : LoenParseTal(Value.toString(), &fejl);
        if (!fejl.isEmpty())
            return fejl;
        Value = psVariant(d);
        if (d && psFradrag.contains(Field))
            return PersonaleFradragFejl(*d);
        if (d && psProcenter.contains(Field))
            return PersonaleProcentFejl(*d);
    }
    return {};
}

void TfrLoenPersonaleSideBase::CellPosted(db::DataSet &, const QString &) {}

bool TfrLoenPersonaleSideBase::EditCell(db::DataSet &DataSet, int Row, const QString &Field,
                                        const QVariant &Value)
{
    QVariant value = Value;
    const QString fejl = CheckCell(DataSet, Row, Field, value);
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl);
        return false;
    }
    DataSet.setRecNo(Row);
    DataSet.edit();
    DataSet.setFieldValue(Field, value);
    try {
        Post(DataSet);
    } catch (...) {
        DataSet.cancel();
        throw;
    }
    CellPosted(DataSet, Field);
    return true;
}

// ---- Skattekort --------------------------------------------------------------------------------

TfrLoenSkattekort::TfrLoenSkattekort(QWidget *Parent)
    : TfrLoenPersonaleSideBase(Parent)
{
    setObjectName(QStringLiteral("frLoenSkattekort"));
    cxgSkattekort = named(new grid::GridView(this), "cxgSkattekort");
    cxgSkattekort->setKeyField(PS_ID);
    edEkstraProcent = named(new QLineEdit(this), "edEkstraProcent");
    edEkstraProcent->setMaximumWidth(80);
    deEkstraFra = named(new shell::DateEdit(this), "deEkstraFra");
    deEkstraFra->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    btnTilfoej = named(new QPushButton(QStringLiteral("Tilføj"), this), "btnTilfoej");

    auto *ekstra = new QHBoxLayout;
    ekstra->addWidget(new QLabel(QStringLiteral("Ekstra træk procent"), this));
    ekstra->addWidget(edEkstraProcent);
    ekstra->addWidget(new QLabel(QStringLiteral("Fra dato"), this));
    ekstra->addWidget(deEkstraFra);
    ekstra->addWidget(btnTilfoej);
    ekstra->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgSkattekort, 1);
    layout->addLayout(ekstra);

    connect(btnTilfoej, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { TilfoejEkstraTraek(); }); });
    psRowKeys(
        cxgSkattekort, [this] { NytKort(); }, [this] { SletKort(); });
}

TfrLoenSkattekort::~TfrLoenSkattekort() = default;

void TfrLoenSkattekort::Connect(db::Database &Database, db::Transaction &Transaction)
{
    database = &Database;
    transaction = &Transaction;
    dsSkattekort = MakeDataSet();
    dsSkattekort->setSelectSQL(QStringLiteral(
        "SELECT S.ID, S.PERSON_ID, S.REGNSKABS_ID, S.FRA_DATO, S.TIL_DATO, S.SKATTEKORT_TYPE, "
        "S.INDKOMST_AAR, S.MAXAINDK_FRIKORT, S.DAGS_FRADRAG, S.UGE_FRADRAG, S.F14DAGS_FRADRAG, "
        "S.MAANEDS_FRADRAG, S.TRAEKPCT, S.ASKAT_PCT, S.IKRAFTDATO, S.KORSELSDATO, "
        "S.MANUELT_INDTASTEDE FROM TUVOLO_SKATTEKORT S WHERE S.PERSON_ID = :PERSON_ID AND "
        "S.REGNSKABS_ID = :REGNSKABS_ID AND S.DELETED = 0 ORDER BY S.FRA_DATO, S.ID"));
    dsSkattekort->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOLO_SKATTEKORT (ID, PERSON_ID, REGNSKABS_ID, FRA_DATO, TIL_DATO, "
        "SKATTEKORT_TYPE, INDKOMST_AAR, MAXAINDK_FRIKORT, DAGS_FRADRAG, UGE_FRADRAG, "
        "F14DAGS_FRADRAG, MAANEDS_FRADRAG, TRAEKPCT, ASKAT_PCT, IKRAFTDATO, KORSELSDATO, "
        "MANUELT_INDTASTEDE, DELETED) VALUES (:ID, :PERSON_ID, :REGNSKABS_ID, :FRA_DATO, "
        ":TIL_DATO, :SKATTEKORT_TYPE, :INDKOMST_AAR, :MAXAINDK_FRIKORT, :DAGS_FRADRAG, "
        ":UGE_FRADRAG, :F14DAGS_FRADRAG, :MAANEDS_FRADRAG, :TRAEKPCT, :ASKAT_PCT, :IKRAFTDATO, "
        ":KORSELSDATO, :MANUELT_INDTASTEDE, 0)"));
    dsSkattekort->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOLO_SKATTEKORT SET PERSON_ID = :PERSON_ID, REGNSKABS_ID = :REGNSKABS_ID, "
        "FRA_DATO = :FRA_DATO, TIL_DATO = :TIL_DATO, SKATTEKORT_TYPE = :SKATTEKORT_TYPE, "
        "INDKOMST_AAR = :INDKOMST_AAR, MAXAINDK_FRIKORT = :MAXAINDK_FRIKORT, DAGS_FRADRAG = "
        ":DAGS_FRADRAG, UGE_FRADRAG = :UGE_FRADRAG, F14DAGS_FRADRAG = :F14DAGS_FRADRAG, "
        "MAANEDS_FRADRAG = :MAANEDS_FRADRAG, TRAEKPCT = :TRAEKPCT, ASKAT_PCT = :ASKAT_PCT, "
        "IKRAFTDATO = :IKRAFTDATO, KORSELSDATO = :KORSELSDATO, MANUELT_INDTASTEDE = "
        ":MANUELT_INDTASTEDE WHERE ID = :ID"));
    dsSkattekort->setDeleteSQL(
        QStringLiteral("UPDATE TUVOLO_SKATTEKORT SET DELETED = 1 WHERE ID = :ID"));
    dsSkattekort->setGenerator(PS_ID, QStringLiteral("GEN_TUVOLO_SKATTEKORT_ID"));
    dsSkattekort->setParam(PS_REGNSKABS_ID, UvoRegnskabsId());
    dsSkattekort->addCalculatedField(
        QStringLiteral("AMAXINDK_REST"), [this](const db::DataSet::Record &r) -> QVariant {
            const db::Value graense = r.fieldByName(QStringLiteral("MAXAINDK_FRIKORT"));
            return psVariant(SkattekortAMaxIndkRest(
                graense.isNull() ? std::nullopt : std::optional(graense.asDecimal(2)),
                frikortBrugt));
        });

    typer.clear();
    db::Query q(Database, Transaction,
                QStringLiteral("SELECT ID, NAVN FROM TUVOLO_SKATTEKORT_TYPE ORDER BY ID"));
    q.execQuery();
    for (; !q.eof(); q.next())
        typer.append({q.field(0).asInteger(), q.field(1).asString().trimmed()});
    q.close();

    grid::Column type = psColumn(QStringLiteral("SKATTEKORT_TYPE"), QStringLiteral("Type"));
    type.lookup = [this] { return typer; };
    type.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    cxgSkattekort->setSourceModel(new TPersonaleSideModel(
        dsSkattekort.get(), this,
        {QStringLiteral("FRA_DATO"), QStringLiteral("TIL_DATO"), QStringLiteral("SKATTEKORT_TYPE"),
         QStringLiteral("INDKOMST_AAR"), QStringLiteral("MAXAINDK_FRIKORT"),
         QStringLiteral("MAANEDS_FRADRAG"), QStringLiteral("TRAEKPCT")}));
    cxgSkattekort->setColumns(
        {psColumn(QStringLiteral("FRA_DATO"), QStringLiteral("Fra dato"), PS_DATO),
         psColumn(QStringLiteral("TIL_DATO"), QStringLiteral("Til dato"), PS_DATO), type,
         psColumn(QStringLiteral("INDKOMST_AAR"), QStringLiteral("Indk.År"), {}, true, 60),
         psColumn(QStringLiteral("MAXAINDK_FRIKORT"), QStringLiteral("Max Aindk"), PS_BELOEB),
         psColumn(QStringLiteral("AMAXINDK_REST"), QStringLiteral("AMaxIndk rest"),
                  QStringLiteral(" ,0.00; -,0.00"), false),
         psColumn(QStringLiteral("MAANEDS_FRADRAG"), QStringLiteral("Måneds fradrag"), PS_BELOEB),
         psColumn(QStringLiteral("TRAEKPCT"), QStringLiteral("Træk procent"), {}, true, 80)});
}

void TfrLoenSkattekort::LoadPerson(int PersonId)
{
    personId = PersonId;
    if (!dsSkattekort)
        return;
    frikortBrugt = db::Decimal(0, 2);
    db::Query q(*database, *transaction,
                QStringLiteral("SELECT SUM(FRI.BELOEB) FROM TUVOLO_FRIKORT FRI WHERE FRI.DELETED = "
                               "0 AND FRI.REGNSKABS_ID = :REGNSKABS_ID AND FRI.PERSON_ID = "
                               ":PERSON_ID"));
    q.setParam(PS_REGNSKABS_ID, UvoRegnskabsId());
    q.setParam(PS_PERSON_ID, PersonId);
    q.execQuery();
    if (!q.eof() && !q.field(0).isNull())
        frikortBrugt = q.field(0).asDecimal(2);
    q.close();
    dsSkattekort->close();
    dsSkattekort->setParam(PS_PERSON_ID, PersonId);
    dsSkattekort->open();
}

QString TfrLoenSkattekort::CheckCell(db::DataSet &DataSet, int Row, const QString &Field,
                                     QVariant &Value)
{
    return TfrLoenPersonaleSideBase::CheckCell(DataSet, Row, Field, Value);
}

void TfrLoenSkattekort::NytKort()
{
    if (personId <= 0)
        return;
    PostEdits();
    dsSkattekort->append();
    dsSkattekort->setFieldValue(PS_PERSON_ID, personId);
    dsSkattekort->setFieldValue(PS_REGNSKABS_ID, UvoRegnskabsId());
    dsSkattekort->setFieldValue(QStringLiteral("SKATTEKORT_TYPE"), 1);
    dsSkattekort->setFieldValue(QStringLiteral("MANUELT_INDTASTEDE"), 1);
    Post(*dsSkattekort);
    cxgSkattekort->setCurrentCell(dsSkattekort->recNo(), QStringLiteral("FRA_DATO"));
}

void TfrLoenSkattekort::SletKort()
{
    const int row = cxgSkattekort->currentSourceRow();
    if (row < 0 || dsSkattekort->isEmpty())
        return;
    PostEdits();
    dsSkattekort->setRecNo(row);
    dsSkattekort->deleteRecord();
    Q_EMIT Changed();
}

void TfrLoenSkattekort::TilfoejEkstraTraek()
{
    if (personId <= 0)
        return;
    const QString tekst = edEkstraProcent->text().trimmed();
    bool ok = false;
    const int procent = tekst.toInt(&ok);
    if (!ok || procent <= 0) {
        Dialogs().error(
            QStringLiteral("Ekstra træk procent skal udfyldes med en værdi større end 0"),
            QStringLiteral("Fejl"));
        return;
    }
    const QString fejl = PersonaleProcentFejl(db::Decimal(procent, 0));
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl, QStringLiteral("Fejl"));
        return;
    }
    const QDate fra = deEkstraFra->value();
    if (!fra.isValid()) {
        Dialogs().error(QStringLiteral("Ekstra træk procent dato skal udfyldes."),
                        QStringLiteral("Fejl"));
        return;
    }
    PostEdits();
    db::Query q(*database, *transaction,
                QStringLiteral("EXECUTE PROCEDURE SP_UVO_SKATTEKORT(:PERSON_ID, :REGNSKABS_ID, "
                               ":SKATTEKORT_TYPE, :INDKOMST_AAR, :MAXAINDK_FRIKORT, "
                               ":DAGS_FRADRAG, :UGE_FRADRAG, :MAANEDS_FRADRAG, :TRAEKPCT, "
                               ":ASKAT_PCT, :IKRAFTDATO, :KORSELSDATO, :F14DAGS_FRADRAG)"));
    q.setParam(PS_PERSON_ID, personId);
    q.setParam(PS_REGNSKABS_ID, UvoRegnskabsId());
    q.setParam(QStringLiteral("SKATTEKORT_TYPE"), 100);
    q.setParam(QStringLiteral("INDKOMST_AAR"), fra.year());
    for (const char *f : {"MAXAINDK_FRIKORT", "DAGS_FRADRAG", "UGE_FRADRAG", "MAANEDS_FRADRAG",
                          "ASKAT_PCT", "F14DAGS_FRADRAG"})
        q.setParam(QString::fromLatin1(f), QVariant());
    q.setParam(QStringLiteral("TRAEKPCT"), procent);
    q.setParam(QStringLiteral("IKRAFTDATO"), fra);
    q.setParam(QStringLiteral("KORSELSDATO"), QDate::currentDate());
    q.execQuery();
    q.close();
    transaction->commitRetaining();
    LoadPerson(personId);
}

// ---- Pension -----------------------------------------------------------------------------------

TfrLoenPension::TfrLoenPension(QWidget *Parent)
    : TfrLoenPersonaleSideBase(Parent)
{
    setObjectName(QStringLiteral("frLoenPension"));
    cxgPension = named(new grid::GridView(this), "cxgPension");
    cxgPension->setKeyField(PS_ID);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgPension, 1);
    psRowKeys(
        cxgPension, [this] { NyPension(); }, [this] { SletPension(); });
}

TfrLoenPension::~TfrLoenPension() = default;

void TfrLoenPension::Connect(db::Database &Database, db::Transaction &Transaction)
{
    database = &Database;
    transaction = &Transaction;
    const QVariant books = UvoRegnskabsId();
    dsPension = MakeDataSet();
    dsPension->setSelectSQL(QStringLiteral(
        "SELECT P.ID, P.PERSON_ID, P.REGNSKABS_ID, P.FRA_DATO, P.TIL_DATO, "
        "P.PENSIONS_ORDNING_ID, P.INDBETAL_BELOEB, P.INDBETAL_PROCENT, P.FORDELING, P.REGNR, "
        "P.KONTONR, P.PENSIONS_TILLAEG, P.ANSAET_TYPE_ID, P.OVERENSKOMST_TIL_PENSION FROM "
        "TUVOLO_PENSION P WHERE P.PERSON_ID = :PERSON_ID AND P.REGNSKABS_ID = :REGNSKABS_ID AND "
        "P.DELETED = 0 ORDER BY P.ID"));
    dsPension->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOLO_PENSION (ID, PERSON_ID, REGNSKABS_ID, FRA_DATO, TIL_DATO, "
        "PENSIONS_ORDNING_ID, INDBETAL_BELOEB, INDBETAL_PROCENT, FORDELING, REGNR, KONTONR, "
        "PENSIONS_TILLAEG, ANSAET_TYPE_ID, OVERENSKOMST_TIL_PENSION, DELETED) VALUES (:ID, "
        ":PERSON_ID, :REGNSKABS_ID, :FRA_DATO, :TIL_DATO, :PENSIONS_ORDNING_ID, "
        ":INDBETAL_BELOEB, COALESCE(:INDBETAL_PROCENT, 0), COALESCE(:FORDELING, 0), :REGNR, "
        ":KONTONR, COALESCE(:PENSIONS_TILLAEG, 0), :ANSAET_TYPE_ID, :OVERENSKOMST_TIL_PENSION, "
        "0)"));
    dsPension->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOLO_PENSION SET FRA_DATO = :FRA_DATO, TIL_DATO = :TIL_DATO, "
        "PENSIONS_ORDNING_ID = :PENSIONS_ORDNING_ID, INDBETAL_BELOEB = :INDBETAL_BELOEB, "
        "INDBETAL_PROCENT = COALESCE(:INDBETAL_PROCENT, 0), FORDELING = COALESCE(:FORDELING, 0), "
        "REGNR = :REGNR, KONTONR = :KONTONR, PENSIONS_TILLAEG = COALESCE(:PENSIONS_TILLAEG, 0), "
        "ANSAET_TYPE_ID = :ANSAET_TYPE_ID, OVERENSKOMST_TIL_PENSION = :OVERENSKOMST_TIL_PENSION "
        "WHERE ID = :ID"));
    dsPension->setDeleteSQL(QStringLiteral("UPDATE TUVOLO_PENSION SET DELETED = 1 WHERE ID = :ID"));
    dsPension->setGenerator(PS_ID, QStringLiteral("GEN_TUVOLO_PENSION_ID"));
    dsPension->setParam(PS_REGNSKABS_ID, books);

    // The schemes valid on the day the window was opened.
    dsOrdninger = MakeDataSet();
    dsOrdninger->setSelectSQL(QStringLiteral(
        "SELECT ID, NAVN, FRA_DATO, TIL_DATO, DEFAULT_BELOEB, DEFAULT_PROCENT FROM "
        "TUVOLO_PENSIONS_ORDNING WHERE DELETED = 0 AND :DATO BETWEEN FRA_DATO AND "
        "COALESCE(TIL_DATO, '2100-01-01') AND REGNSKABS_ID = :REGNSKABS_ID ORDER BY NAVN"));
    dsOrdninger->setParam(QStringLiteral("DATO"), QDate::currentDate());
    dsOrdninger->setParam(PS_REGNSKABS_ID, books);
    dsOrdninger->open();

    typer.clear();
    db::Query q(Database, Transaction,
                QStringLiteral("SELECT T.ID, T.NAVN FROM TUVOLO_ANSAET_TYPE T WHERE T.DELETED = 0 "
                               "AND T.REGNSKABS_ID IN (0, :REGNSKABS_ID) ORDER BY T.ID"));
    q.setParam(PS_REGNSKABS_ID, books);
    q.execQuery();
    for (; !q.eof(); q.next())
        typer.append({q.field(0).asInteger(), q.field(1).asString().trimmed()});
    q.close();

    grid::Column navn = psColumn(QStringLiteral("PENSIONS_ORDNING_ID"), QStringLiteral("Navn"));
    navn.lookup = [this] { return psItems(*dsOrdninger, QStringLiteral("NAVN")); };
    navn.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    navn.width = 150;
    grid::Column fordeling = psColumn(QStringLiteral("FORDELING"), QStringLiteral("Fordeling"));
    fordeling.lookup = [] {
        return QList<std::pair<QVariant, QString>>{{0, QStringLiteral("Firma betalt")},
                                                   {1, QStringLiteral("Medarbejder betalt")},
                                                   {3, QStringLiteral("1/3 Medarbejder betalt")}};
    };
    fordeling.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    fordeling.width = 140;
    grid::Column tillaeg = psColumn(QStringLiteral("PENSIONS_TILLAEG"), QStringLiteral("Tillæg"));
    tillaeg.checkBox = true;
    tillaeg.editable = false;
    grid::Column ansaettelse =
        psColumn(QStringLiteral("ANSAET_TYPE_ID"), QStringLiteral("Evt. Ansættelse"));
    ansaettelse.lookup = [this] { return typer; };
    ansaettelse.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    grid::Column kontonr = psColumn(QStringLiteral("KONTONR"), QStringLiteral("Kontonr"));
    kontonr.maxLength = 10;
    grid::Column overenskomst = psColumn(QStringLiteral("OVERENSKOMST_TIL_PENSION"),
                                         QStringLiteral("Overenskomst til pension"));
    overenskomst.maxLength = 10;
    cxgPension->setSourceModel(new TPersonaleSideModel(
        dsPension.get(), this,
        {QStringLiteral("PENSIONS_ORDNING_ID"), QStringLiteral("INDBETAL_BELOEB"),
         QStringLiteral("INDBETAL_PROCENT"), QStringLiteral("FORDELING"), QStringLiteral("REGNR"),
         QStringLiteral("KONTONR"), QStringLiteral("PENSIONS_TILLAEG"),
         QStringLiteral("ANSAET_TYPE_ID"), QStringLiteral("OVERENSKOMST_TIL_PENSION")}));
    cxgPension->setColumns(
        {navn, psColumn(QStringLiteral("INDBETAL_BELOEB"), QStringLiteral("Beløb"), PS_BELOEB),
         psColumn(QStringLiteral("INDBETAL_PROCENT"), QStringLiteral("Procent"),
                  QStringLiteral("#,##0.00##")),
         fordeling, psColumn(QStringLiteral("REGNR"), QStringLiteral("regnr"), {}, true, 50),
         kontonr, tillaeg, ansaettelse, overenskomst});
}

void TfrLoenPension::LoadPerson(int PersonId)
{
    personId = PersonId;
    if (!dsPension)
        return;
    dsPension->close();
    dsPension->setParam(PS_PERSON_ID, PersonId);
    dsPension->open();
}

QString TfrLoenPension::CheckCell(db::DataSet &DataSet, int Row, const QString &Field,
                                  QVariant &Value)
{
    if (Field == QStringLiteral("PENSIONS_TILLAEG")) {
        Value = Value.toInt() == 1 ? 1 : 0;
        return {};
    }
    return TfrLoenPersonaleSideBase::CheckCell(DataSet, Row, Field, Value);
}

void TfrLoenPension::CellPosted(db::DataSet &DataSet, const QString &Field)
{
    if (Field != QStringLiteral("PENSIONS_ORDNING_ID"))
        return;
    // The scheme's defaults become the row's amount and percentage.
    const QVariant id = DataSet.fieldByName(Field).variant();
    if (!dsOrdninger->locate(PS_ID, id))
        return;
    const QVariant beloeb = dsOrdninger->fieldByName(QStringLiteral("DEFAULT_BELOEB")).variant();
    const QVariant procent = dsOrdninger->fieldByName(QStringLiteral("DEFAULT_PROCENT")).variant();
    DataSet.edit();
    DataSet.setFieldValue(QStringLiteral("INDBETAL_BELOEB"), beloeb);
    DataSet.setFieldValue(QStringLiteral("INDBETAL_PROCENT"), procent);
    Post(DataSet);
}

void TfrLoenPension::NyPension()
{
    if (personId <= 0)
        return;
    PostEdits();
    dsPension->append();
    dsPension->setFieldValue(PS_PERSON_ID, personId);
    dsPension->setFieldValue(PS_REGNSKABS_ID, UvoRegnskabsId());
    dsPension->setFieldValue(QStringLiteral("FORDELING"), 0);
    dsPension->setFieldValue(QStringLiteral("PENSIONS_TILLAEG"), 0);
    dsPension->setFieldValue(QStringLiteral("INDBETAL_PROCENT"),
                             QVariant::fromValue(db::Decimal(0, 4)));
    Post(*dsPension);
    cxgPension->setCurrentCell(dsPension->recNo(), QStringLiteral("PENSIONS_ORDNING_ID"));
}

void TfrLoenPension::SletPension()
{
    const int row = cxgPension->currentSourceRow();
    if (row < 0 || dsPension->isEmpty())
        return;
    PostEdits();
    dsPension->setRecNo(row);
    dsPension->deleteRecord();
    Q_EMIT Changed();
}

// ---- Ferie regnskab ----------------------------------------------------------------------------

namespace {

QString psFerieGruppe(const QVariant &Aar, const QString &Navn)
{
    if (Aar.isNull() || !Aar.isValid())
        return Navn;
    const int aar = Aar.toInt();
    return QStringLiteral("%1/%2 %3").arg(aar).arg((aar + 1) % 100, 2, 10, QChar(u'0')).arg(Navn);
}

} // namespace

TfrLoenFerieRegnskab::TfrLoenFerieRegnskab(QWidget *Parent)
    : TfrLoenPersonaleSideBase(Parent)
{
    setObjectName(QStringLiteral("frLoenFerieRegnskab"));
    cxgFerie = named(new grid::GridView(this), "cxgFerie");
    cxgFerie->setKeyField(PS_ID);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgFerie, 1);
    psRowKeys(
        cxgFerie, [this] { NyFerieDag(); }, [this] { SletFerieDag(); });
}

TfrLoenFerieRegnskab::~TfrLoenFerieRegnskab() = default;

void TfrLoenFerieRegnskab::Connect(db::Database &Database, db::Transaction &Transaction)
{
    database = &Database;
    transaction = &Transaction;
    dsFerie = MakeDataSet();
    dsFerie->setSelectSQL(QStringLiteral(
        "SELECT ID, DATO, ANTAL_DAGE, FERIE_TYPE, FERIE_TYPE_NAVN, REGNSKABS_ID, PERSON_ID, "
        "MANUELT_INDTASTEDE, AAR_OPTJ, AAR_FRAVAER, FERIE_GRUPPE_NAVN FROM "
        "SP_UVOLO_VIS_FERIE(:PERSON_ID, :REGNSKABS_ID) ORDER BY AAR_FRAVAER, DATO, "
        "FERIE_GRUPPE_NAVN"));
    dsFerie->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOLO_FERIE (ID, PERSON_ID, LOENKOERSEL_ID, FERIE_TYPE, ANTAL, "
        "REGNSKABS_ID, DATO) VALUES (:ID, :PERSON_ID, 0, 3, :ANTAL_DAGE, :REGNSKABS_ID, :DATO)"));
    dsFerie->setUpdateSQL(
        QStringLiteral("UPDATE TUVOLO_FERIE SET FERIE_TYPE = :FERIE_TYPE, ANTAL = :ANTAL_DAGE, "
                       "DATO = :DATO WHERE ID = :ID"));
    dsFerie->setDeleteSQL(QStringLiteral("UPDATE TUVOLO_FERIE SET DELETED = 1 WHERE ID = :ID"));
    dsFerie->setGenerator(PS_ID, QStringLiteral("GEN_TUVOLO_FERIE_ID"));
    dsFerie->setParam(PS_REGNSKABS_ID, UvoRegnskabsId());
    // The group's caption carries its sum of days.
    dsFerie->addCalculatedField(
        QStringLiteral("GRUPPE"), [this](const db::DataSet::Record &r) -> QVariant {
            const QString g =
                psFerieGruppe(r.fieldByName(QStringLiteral("AAR_FRAVAER")).variant(),
                              r.fieldByName(QStringLiteral("FERIE_GRUPPE_NAVN")).asString());
            const auto it = gruppeSum.constFind(g);
            return it == gruppeSum.cend() ? g : g + QStringLiteral(": ") + psDisplay(*it);
        });

    cxgFerie->setSourceModel(new TPersonaleSideModel(
        dsFerie.get(), this, {QStringLiteral("DATO"), QStringLiteral("ANTAL_DAGE")},
        [this](int row) { return Manuel(row); }));
    grid::Column antal(QStringLiteral("ANTAL_DAGE"), QStringLiteral("Antal dage"),
                       QStringLiteral(",0.00;-,0.00"), true, 90, grid::Summary::Sum);
    antal.editable = true;
    cxgFerie->setColumns(
        {psColumn(QStringLiteral("GRUPPE"), QStringLiteral("År"), {}, false, 200),
         psColumn(QStringLiteral("DATO"), QStringLiteral("Dato"), PS_DATO),
         psColumn(QStringLiteral("FERIE_TYPE_NAVN"), QStringLiteral("Ferie type"), {}, false, 180),
         antal});
    cxgFerie->setGroupField(QStringLiteral("GRUPPE"));
    cxgFerie->setFooterVisible(true);
    cxgFerie->gridModel()->setCellStyleHook([this](int row, const QString &) {
        grid::CellStyle style;
        const std::optional<db::Decimal> dage =
            psDecimal(dsFerie->value(row, dsFerie->fieldIndex(QStringLiteral("ANTAL_DAGE"))));
        // Earned days green, days taken red.
        style.background =
            dage && dage->wholeUnits() > 0 ? QColor(0xdf, 0xf2, 0xdf) : QColor(0xf7, 0xdc, 0xdc);
        return style;
    });
}

bool TfrLoenFerieRegnskab::Manuel(int Row) const
{
    if (!dsFerie || Row < 0 || Row >= dsFerie->recordCount())
        return false;
    return dsFerie->value(Row, dsFerie->fieldIndex(QStringLiteral("MANUELT_INDTASTEDE"))).toInt() ==
           1;
}

void TfrLoenFerieRegnskab::Genlaes()
{
    dsFerie->close();
    dsFerie->setParam(PS_PERSON_ID, personId);
    gruppeSum.clear();
    dsFerie->open();
    QHash<QString, qint64> sum;
    for (int r = 0; r < dsFerie->recordCount(); ++r) {
        const QString g = psFerieGruppe(
            dsFerie->value(r, dsFerie->fieldIndex(QStringLiteral("AAR_FRAVAER"))),
            dsFerie->value(r, dsFerie->fieldIndex(QStringLiteral("FERIE_GRUPPE_NAVN"))).toString());
        const std::optional<db::Decimal> d =
            psDecimal(dsFerie->value(r, dsFerie->fieldIndex(QStringLiteral("ANTAL_DAGE"))));
        sum[g] += d ? d->rescaled(2).wholeUnits() : 0;
    }
    QHash<QString, db::Decimal> sums;
    for (auto it = sum.cbegin(); it != sum.cend(); ++it)
        sums.insert(it.key(), db::Decimal(it.value(), 2));
    // The captions are read again with the sums.
    gruppeSum = sums;
    dsFerie->close();
    dsFerie->open();
    cxgFerie->setGroupField(QStringLiteral("GRUPPE"));
}

void TfrLoenFerieRegnskab::LoadPerson(int PersonId)
{
    personId = PersonId;
    if (dsFerie)
        Genlaes();
}

QString TfrLoenFerieRegnskab::CheckCell(db::DataSet &DataSet, int Row, const QString &Field,
                                        QVariant &Value)
{
    if (!Manuel(Row))
        return QStringLiteral("Kun manuelt indtastede ferie dage kan rettes.");
    return TfrLoenPersonaleSideBase::CheckCell(DataSet, Row, Field, Value);
}

void TfrLoenFerieRegnskab::CellPosted(db::DataSet &, const QString &)
{
    const QVariant id = dsFerie->fieldByName(PS_ID).variant();
    Genlaes();
    cxgFerie->locateId(id);
}

void TfrLoenFerieRegnskab::NyFerieDag()
{
    if (personId <= 0)
        return;
    PostEdits();
    dsFerie->append();
    dsFerie->setFieldValue(PS_PERSON_ID, personId);
    dsFerie->setFieldValue(PS_REGNSKABS_ID, UvoRegnskabsId());
    dsFerie->setFieldValue(QStringLiteral("DATO"), QDate::currentDate());
    dsFerie->setFieldValue(QStringLiteral("FERIE_TYPE"), 3);
    dsFerie->setFieldValue(QStringLiteral("FERIE_TYPE_NAVN"),
                           QStringLiteral("Ferie dag (manuelt indtastede)"));
    dsFerie->setFieldValue(QStringLiteral("MANUELT_INDTASTEDE"), 1);
    dsFerie->setFieldValue(QStringLiteral("ANTAL_DAGE"), QVariant::fromValue(db::Decimal(0, 2)));
    Post(*dsFerie);
    const QVariant id = dsFerie->fieldByName(PS_ID).variant();
    Genlaes();
    if (cxgFerie->locateId(id))
        cxgFerie->setCurrentCell(cxgFerie->currentSourceRow(), QStringLiteral("ANTAL_DAGE"));
}

void TfrLoenFerieRegnskab::SletFerieDag()
{
    const int row = cxgFerie->currentSourceRow();
    if (row < 0 || dsFerie->isEmpty())
        return;
    if (!Manuel(row)) {
        Dialogs().error(QStringLiteral("Kun manuelt indtastede ferie dage kan slettes."));
        return;
    }
    PostEdits();
    dsFerie->setRecNo(row);
    dsFerie->deleteRecord();
    Q_EMIT Changed();
    Genlaes();
}

// ---- Primosaldi --------------------------------------------------------------------------------

TfrLoenPrimosaldi::TfrLoenPrimosaldi(QWidget *Parent)
    : TfrLoenPersonaleSideBase(Parent)
{
    setObjectName(QStringLiteral("frLoenPrimosaldi"));
    cxgSummer = named(new grid::GridView(this), "cxgSummer");
    cxgSummer->setKeyField(PS_ID);
    cxgSummer->setMultiSelect(true);
    cxgOptjent = named(new grid::GridView(this), "cxgOptjent");
    cxgOptjent->setKeyField(PS_ID);
    actEksporterAlle = psAction(cxgSummer, QStringLiteral("Alle"), "actEksporterAlle");
    actEksporterValgte = psAction(cxgSummer, QStringLiteral("Valgte"), "actEksporterValgte");
    auto *menu = new QMenu(cxgSummer);
    QMenu *eksporter = menu->addMenu(QStringLiteral("Eksporter"));
    eksporter->addAction(actEksporterAlle);
    eksporter->addAction(actEksporterValgte);
    cxgSummer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgSummer, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(cxgSummer->viewport()->mapToGlobal(p)); });
    connect(actEksporterAlle, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(false, *cxgSummer); }); });
    connect(actEksporterValgte, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { UvoExportGrid(true, *cxgSummer); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Summer"), this));
    layout->addWidget(cxgSummer, 2);
    layout->addWidget(new QLabel(QStringLiteral("Optjent ferie"), this));
    layout->addWidget(cxgOptjent, 1);
    psRowKeys(
        cxgSummer, [this] { NySum(); }, [this] { SletSum(); });
    psRowKeys(
        cxgOptjent, [this] { NyOptjent(); }, [this] { SletOptjent(); });
}

TfrLoenPrimosaldi::~TfrLoenPrimosaldi() = default;

void TfrLoenPrimosaldi::Connect(db::Database &Database, db::Transaction &Transaction)
{
    database = &Database;
    transaction = &Transaction;
    const QVariant books = UvoRegnskabsId();
    dsSummer = MakeDataSet();
    dsSummer->setSelectSQL(QStringLiteral(
        "SELECT H.ID, H.PERSON_ID, H.LOENSEDDEL_NR, H.REGNSKABS_ID, H.KOERSELSDATO, "
        "H.LOENKOERSEL_ID, H.ANSAET_TYPE_ID, H.ANSAETTELSE_ID, H.AAR, H.FERIE_BERETTIGET_LOEN, "
        "H.ANTAL_TIMER, H.EGEN_PENSION, H.EGEN_ATP, H.AM_BIDRAG_AINDKOMST, H.AM_BIDRAG, H.SKAT, "
        "H.NETTO_LOEN, H.HOVED_TYPE_ID FROM TUVOLO_LOENPOSTER_HOVED H WHERE H.PERSON_ID = "
        ":PERSON_ID AND H.REGNSKABS_ID = :REGNSKABS_ID AND H.HOVED_TYPE_ID = 2 AND H.DELETED = 0 "
        "ORDER BY H.KOERSELSDATO, H.ID"));
    dsSummer->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOLO_LOENPOSTER_HOVED (ID, PERSON_ID, LOENSEDDEL_NR, REGNSKABS_ID, "
        "KOERSELSDATO, LOENKOERSEL_ID, ANSAET_TYPE_ID, ANSAETTELSE_ID, AAR, "
        "FERIE_BERETTIGET_LOEN, ANTAL_TIMER, EGEN_PENSION, EGEN_ATP, AM_BIDRAG_AINDKOMST, "
        "AM_BIDRAG, SKAT, NETTO_LOEN, HOVED_TYPE_ID, DELETED) VALUES (:ID, :PERSON_ID, 0, "
        ":REGNSKABS_ID, :KOERSELSDATO, 0, :ANSAET_TYPE_ID, :ANSAETTELSE_ID, :AAR, "
        ":FERIE_BERETTIGET_LOEN, :ANTAL_TIMER, :EGEN_PENSION, :EGEN_ATP, :AM_BIDRAG_AINDKOMST, "
        ":AM_BIDRAG, :SKAT, :NETTO_LOEN, 2, 0)"));
    dsSummer->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOLO_LOENPOSTER_HOVED SET KOERSELSDATO = :KOERSELSDATO, ANSAET_TYPE_ID = "
        ":ANSAET_TYPE_ID, ANSAETTELSE_ID = :ANSAETTELSE_ID, AAR = :AAR, FERIE_BERETTIGET_LOEN = "
        ":FERIE_BERETTIGET_LOEN, ANTAL_TIMER = :ANTAL_TIMER, EGEN_PENSION = :EGEN_PENSION, "
        "EGEN_ATP = :EGEN_ATP, AM_BIDRAG_AINDKOMST = :AM_BIDRAG_AINDKOMST, AM_BIDRAG = "
        ":AM_BIDRAG, SKAT = :SKAT, NETTO_LOEN = :NETTO_LOEN WHERE ID = :ID AND HOVED_TYPE_ID = "
        "2"));
    // Only an opening balance is ever deleted here.
    dsSummer->setDeleteSQL(QStringLiteral(
        "UPDATE TUVOLO_LOENPOSTER_HOVED SET DELETED = 1 WHERE ID = :ID AND HOVED_TYPE_ID = 2"));
    dsSummer->setGenerator(PS_ID, QStringLiteral("GEN_TUVOLO_LOENPOSTER_HOVED_ID"));
    dsSummer->setParam(PS_REGNSKABS_ID, books);

    dsOptjent = MakeDataSet();
    dsOptjent->setSelectSQL(QStringLiteral(
        "SELECT F.ID, F.PERSON_ID, F.REGNSKABS_ID, F.LOENKOERSEL_ID, F.FERIE_TYPE, F.ANTAL, "
        "F.DATO, F.AAR_MAANED, F.HOVED_TYPE_ID FROM TUVOLO_FERIE F WHERE F.PERSON_ID = "
        ":PERSON_ID AND F.REGNSKABS_ID = :REGNSKABS_ID AND F.HOVED_TYPE_ID = 2 AND F.DELETED = 0 "
        "ORDER BY F.DATO, F.ID"));
    dsOptjent->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOLO_FERIE (ID, PERSON_ID, REGNSKABS_ID, LOENKOERSEL_ID, FERIE_TYPE, "
        "ANTAL, DATO, AAR_MAANED, HOVED_TYPE_ID, DELETED) VALUES (:ID, :PERSON_ID, "
        ":REGNSKABS_ID, 0, :FERIE_TYPE, :ANTAL, :DATO, :AAR_MAANED, 2, 0)"));
    dsOptjent->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOLO_FERIE SET AAR_MAANED = :AAR_MAANED, FERIE_TYPE = :FERIE_TYPE, ANTAL = "
        ":ANTAL, DATO = :DATO WHERE ID = :ID AND HOVED_TYPE_ID = 2"));
    dsOptjent->setDeleteSQL(
        QStringLiteral("UPDATE TUVOLO_FERIE SET DELETED = 1 WHERE ID = :ID AND HOVED_TYPE_ID = 2"));
    dsOptjent->setGenerator(PS_ID, QStringLiteral("GEN_TUVOLO_FERIE_ID"));
    dsOptjent->setParam(PS_REGNSKABS_ID, books);

    dsFerieTyper = MakeDataSet();
    dsFerieTyper->setSelectSQL(
        QStringLiteral("SELECT ID, NAVN, MANUELT_INDTASTEDE FROM TUVOLO_FERIE_TYPE WHERE "
                       "MANUELT_INDTASTEDE = 0"));

    const QStringList summer{QStringLiteral("KOERSELSDATO"),
                             QStringLiteral("FERIE_BERETTIGET_LOEN"),
                             QStringLiteral("EGEN_PENSION"),
                             QStringLiteral("EGEN_ATP"),
                             QStringLiteral("AM_BIDRAG_AINDKOMST"),
                             QStringLiteral("AM_BIDRAG"),
                             QStringLiteral("SKAT"),
                             QStringLiteral("NETTO_LOEN"),
                             QStringLiteral("ANTAL_TIMER")};
    cxgSummer->setSourceModel(new TPersonaleSideModel(dsSummer.get(), this, summer));
    cxgSummer->setColumns(
        {psColumn(QStringLiteral("KOERSELSDATO"), QStringLiteral("Dato"), PS_DATO),
         psColumn(QStringLiteral("FERIE_BERETTIGET_LOEN"), QStringLiteral("Ferie berettiget løn"),
                  PS_BELOEB),
         psColumn(QStringLiteral("EGEN_PENSION"), QStringLiteral("Egen pension"), PS_BELOEB),
         psColumn(QStringLiteral("EGEN_ATP"), QStringLiteral("Egen ATP"), PS_BELOEB),
         psColumn(QStringLiteral("AM_BIDRAG_AINDKOMST"), QStringLiteral("AM Indkomst"), PS_BELOEB),
         psColumn(QStringLiteral("AM_BIDRAG"), QStringLiteral("AM_Bidrag"), PS_BELOEB),
         psColumn(QStringLiteral("SKAT"), QStringLiteral("Skat"), PS_BELOEB),
         psColumn(QStringLiteral("NETTO_LOEN"), QStringLiteral("Nettoløn"), PS_BELOEB),
         psColumn(QStringLiteral("ANTAL_TIMER"), QStringLiteral("Brutto timer"), PS_BELOEB)});

    grid::Column type = psColumn(QStringLiteral("FERIE_TYPE"), QStringLiteral("Ferie type"));
    type.lookup = [this] { return psItems(*dsFerieTyper, QStringLiteral("NAVN")); };
    type.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    type.width = 160;
    cxgOptjent->setSourceModel(new TPersonaleSideModel(
        dsOptjent.get(), this,
        {QStringLiteral("DATO"), QStringLiteral("FERIE_TYPE"), QStringLiteral("ANTAL")}));
    cxgOptjent->setColumns({psColumn(QStringLiteral("DATO"), QStringLiteral("Dato"), PS_DATO), type,
                            psColumn(QStringLiteral("ANTAL"), QStringLiteral("Antal dage"),
                                     QStringLiteral(",0.00;-,0.00"))});
    aabnetFor = 0;
}

void TfrLoenPrimosaldi::LoadPerson(int PersonId)
{
    personId = PersonId;
    if (!dsSummer)
        return;
    dsSummer->close();
    dsOptjent->close();
    aabnetFor = 0;
    if (isVisible())
        Aabn();
}

void TfrLoenPrimosaldi::Aabn()
{
    if (!dsSummer)
        return;
    if (!dsFerieTyper->active())
        dsFerieTyper->open();
    if (aabnetFor == personId && dsSummer->active())
        return;
    PostEdits();
    for (db::DataSet *ds : {dsSummer.get(), dsOptjent.get()}) {
        ds->close();
        ds->setParam(PS_PERSON_ID, personId);
        ds->open();
    }
    aabnetFor = personId;
}

void TfrLoenPrimosaldi::showEvent(QShowEvent *event)
{
    TfrLoenPersonaleSideBase::showEvent(event);
    shell::showErrorsOf([this] { Aabn(); });
}

QString TfrLoenPrimosaldi::CheckCell(db::DataSet &DataSet, int Row, const QString &Field,
                                     QVariant &Value)
{
    const QString fejl = TfrLoenPersonaleSideBase::CheckCell(DataSet, Row, Field, Value);
    if (!fejl.isEmpty())
        return fejl;
    // The year and month follow the date.
    if (Field == QStringLiteral("KOERSELSDATO") || Field == QStringLiteral("DATO")) {
        const QDate d = Value.toDate();
        DataSet.setRecNo(Row);
        DataSet.edit();
        if (&DataSet == dsSummer.get())
            DataSet.setFieldValue(QStringLiteral("AAR"),
                                  d.isValid() ? QVariant(d.year()) : QVariant());
        else
            DataSet.setFieldValue(QStringLiteral("AAR_MAANED"),
                                  d.isValid() ? QVariant(d.year() * 100 + d.month()) : QVariant());
    }
    return {};
}

void TfrLoenPrimosaldi::NySum()
{
    if (personId <= 0)
        return;
    Aabn();
    PostEdits();
    // The main employment: the staff row's main type, else the first employment.
    QVariant hovedType;
    if (TfrmLoenPersonaleOversigt *v = Vindue())
        hovedType = v->FieldValue(QStringLiteral("HOVED_ANSAET_TYPE_ID"));
    db::Query q(*database, *transaction,
                QStringLiteral("SELECT FIRST 1 A.ID, A.ANSAET_TYPE_ID FROM TUVOLO_ANSAETTELSE A "
                               "WHERE A.PERSON_ID = :PERSON_ID AND A.REGNSKABS_ID = "
                               ":REGNSKABS_ID AND A.DELETED = 0 ORDER BY IIF(A.ANSAET_TYPE_ID = "
                               ":HOVED_TYPE, 0, 1), A.ID"));
    q.setParam(PS_PERSON_ID, personId);
    q.setParam(PS_REGNSKABS_ID, UvoRegnskabsId());
    q.setParam(QStringLiteral("HOVED_TYPE"), hovedType.isNull() ? QVariant(0) : hovedType);
    q.execQuery();
    QVariant ansaettelse, type = hovedType;
    if (!q.eof()) {
        ansaettelse = q.field(0).variant();
        type = q.field(1).variant();
    }
    q.close();
    dsSummer->append();
    dsSummer->setFieldValue(PS_PERSON_ID, personId);
    dsSummer->setFieldValue(PS_REGNSKABS_ID, UvoRegnskabsId());
    dsSummer->setFieldValue(QStringLiteral("ANSAETTELSE_ID"), ansaettelse);
    dsSummer->setFieldValue(QStringLiteral("ANSAET_TYPE_ID"), type);
    dsSummer->setFieldValue(QStringLiteral("HOVED_TYPE_ID"), 2);
    Post(*dsSummer);
    cxgSummer->setCurrentCell(dsSummer->recNo(), QStringLiteral("KOERSELSDATO"));
}

void TfrLoenPrimosaldi::SletSum()
{
    const int row = cxgSummer->currentSourceRow();
    if (row < 0 || dsSummer->isEmpty())
        return;
    if (dsSummer->value(row, dsSummer->fieldIndex(QStringLiteral("HOVED_TYPE_ID"))).toInt() != 2)
        return;
    PostEdits();
    dsSummer->setRecNo(row);
    dsSummer->deleteRecord();
    Q_EMIT Changed();
}

void TfrLoenPrimosaldi::NyOptjent()
{
    if (personId <= 0)
        return;
    Aabn();
    PostEdits();
    dsOptjent->append();
    dsOptjent->setFieldValue(PS_PERSON_ID, personId);
    dsOptjent->setFieldValue(PS_REGNSKABS_ID, UvoRegnskabsId());
    dsOptjent->setFieldValue(QStringLiteral("LOENKOERSEL_ID"), 0);
    dsOptjent->setFieldValue(QStringLiteral("HOVED_TYPE_ID"), 2);
    Post(*dsOptjent);
    cxgOptjent->setCurrentCell(dsOptjent->recNo(), QStringLiteral("DATO"));
}

void TfrLoenPrimosaldi::SletOptjent()
{
    const int row = cxgOptjent->currentSourceRow();
    if (row < 0 || dsOptjent->isEmpty())
        return;
    if (dsOptjent->value(row, dsOptjent->fieldIndex(QStringLiteral("HOVED_TYPE_ID"))).toInt() != 2)
        return;
    PostEdits();
    dsOptjent->setRecNo(row);
    dsOptjent->deleteRecord();
    Q_EMIT Changed();
}

// ---- Lønstatistik ------------------------------------------------------------------------------

TfrLoenLoenstatistik::TfrLoenLoenstatistik(QWidget *Parent)
    : TfrLoenPersonaleSideBase(Parent)
{
    setObjectName(QStringLiteral("frLoenLoenstatistik"));
    cxgLoenstatistik = named(new grid::GridView(this), "cxgLoenstatistik");
    cxgLoenstatistik->setKeyField(PS_ID);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgLoenstatistik, 1);
    psRowKeys(
        cxgLoenstatistik, [this] { NyVaerdi(); }, [this] { SletVaerdi(); });
}

TfrLoenLoenstatistik::~TfrLoenLoenstatistik() = default;

void TfrLoenLoenstatistik::Connect(db::Database &Database, db::Transaction &Transaction)
{
    database = &Database;
    transaction = &Transaction;
    dsStat = MakeDataSet();
    dsStat->setSelectSQL(QStringLiteral(
        "SELECT LS.FELT_TYPE, LS.FELT_VAERDI, LS.ID, LS.REGNSKABS_ID, LS.LOENSTAT_ID, "
        "LS.PERSON_ID, LS.GYLDIG_FRA, LS.GYLDIG_TIL, LS.FELT_NAVN FROM "
        "SP_UVOLO_LOENSTAT_PERS(:PERSON_ID, :DEFAULT_GYLDIG_FRA) LS ORDER BY LS.FELT_TYPE, "
        "LS.GYLDIG_FRA"));
    const QString iu =
        QStringLiteral("EXECUTE PROCEDURE SP_UVOLO_LOENSTAT_PERS_IU(:ID, :PERSON_ID, :LOENSTAT_ID, "
                       ":FELT_VAERDI, :REGNSKABS_ID, :GYLDIG_FRA, :GYLDIG_TIL)");
    dsStat->setInsertSQL(iu);
    dsStat->setUpdateSQL(iu);
    dsStat->setDeleteSQL(
        QStringLiteral("UPDATE TUVOLO_LOENSTAT_PERS SET DELETED = 1 WHERE ID = :ID"));
    // A field's empty row gets its id when it is first given a value.
    dsStat->setGenerator(PS_ID, QStringLiteral("GEN_TUVOLO_LOENSTAT_PERS_ID"));

    dsFelter = MakeDataSet();
    dsFelter->setSelectSQL(QStringLiteral(
        "SELECT LS.ID, LS.FELT_TYPE, LS.FELT_NAVN FROM TUVOLO_LOENSTATISTIK LS WHERE LS.DELETED "
        "= 0 ORDER BY LS.FELT_TYPE"));
    dsFelter->open();
    dsStat->addCalculatedField(
        QStringLiteral("BESKRIVELSE"), [](const db::DataSet::Record &r) -> QVariant {
            return QStringLiteral("%1 (%2)").arg(
                r.fieldByName(QStringLiteral("FELT_NAVN")).asString().trimmed(),
                r.fieldByName(QStringLiteral("FELT_TYPE")).asString().trimmed());
        });

    grid::Column type = psColumn(QStringLiteral("LOENSTAT_ID"), QStringLiteral("Type"));
    type.lookup = [this] {
        QList<std::pair<QVariant, QString>> items;
        for (int r = 0; r < dsFelter->recordCount(); ++r)
            items.append({dsFelter->value(r, 0),
                          QStringLiteral("%1 %2").arg(dsFelter->value(r, 1).toString().trimmed(),
                                                      dsFelter->value(r, 2).toString().trimmed())});
        return items;
    };
    type.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    type.width = 200;
    grid::Column vaerdi = psColumn(QStringLiteral("FELT_VAERDI"), QStringLiteral("Værdi"));
    vaerdi.maxLength = 25;
    cxgLoenstatistik->setSourceModel(
        new TPersonaleSideModel(dsStat.get(), this,
                                {QStringLiteral("LOENSTAT_ID"), QStringLiteral("FELT_VAERDI"),
                                 QStringLiteral("GYLDIG_FRA"), QStringLiteral("GYLDIG_TIL")}));
    cxgLoenstatistik->setColumns(
        {type,
         psColumn(QStringLiteral("BESKRIVELSE"), QStringLiteral("Beskrivelse"), {}, false, 220),
         vaerdi, psColumn(QStringLiteral("GYLDIG_FRA"), QStringLiteral("Fra "), PS_DATO),
         psColumn(QStringLiteral("GYLDIG_TIL"), QStringLiteral("Til"), PS_DATO)});
}

void TfrLoenLoenstatistik::LoadPerson(int PersonId)
{
    personId = PersonId;
    if (!dsStat)
        return;
    QVariant start;
    if (TfrmLoenPersonaleOversigt *v = Vindue())
        start = v->FieldValue(QStringLiteral("ANSAET_START_DATO"));
    dsStat->close();
    dsStat->setParam(PS_PERSON_ID, PersonId);
    dsStat->setParam(QStringLiteral("DEFAULT_GYLDIG_FRA"),
                     start.toDate().isValid() ? QVariant(start.toDate()) : QVariant());
    dsStat->open();
}

QString TfrLoenLoenstatistik::CheckCell(db::DataSet &DataSet, int Row, const QString &Field,
                                        QVariant &Value)
{
    const QString fejl = TfrLoenPersonaleSideBase::CheckCell(DataSet, Row, Field, Value);
    if (!fejl.isEmpty())
        return fejl;
    // A field's empty row is stored in the set of books once it is given a value.
    DataSet.setRecNo(Row);
    DataSet.edit();
    DataSet.setFieldValue(PS_PERSON_ID, personId);
    DataSet.setFieldValue(PS_REGNSKABS_ID, UvoRegnskabsId());
    if (Field == QStringLiteral("LOENSTAT_ID") && dsFelter->locate(PS_ID, Value)) {
        DataSet.setFieldValue(QStringLiteral("FELT_TYPE"),
                              dsFelter->fieldByName(QStringLiteral("FELT_TYPE")).variant());
        DataSet.setFieldValue(QStringLiteral("FELT_NAVN"),
                              dsFelter->fieldByName(QStringLiteral("FELT_NAVN")).variant());
    }
    return {};
}

void TfrLoenLoenstatistik::NyVaerdi()
{
    if (personId <= 0 || dsFelter->isEmpty())
        return;
    PostEdits();
    dsStat->append();
    dsStat->setFieldValue(PS_PERSON_ID, personId);
    dsStat->setFieldValue(PS_REGNSKABS_ID, UvoRegnskabsId());
    dsStat->setFieldValue(QStringLiteral("LOENSTAT_ID"), dsFelter->value(0, 0));
    dsStat->setFieldValue(QStringLiteral("FELT_TYPE"), dsFelter->value(0, 1));
    dsStat->setFieldValue(QStringLiteral("FELT_NAVN"), dsFelter->value(0, 2));
    dsStat->setFieldValue(QStringLiteral("GYLDIG_FRA"),
                          dsStat->param(QStringLiteral("DEFAULT_GYLDIG_FRA")));
    Post(*dsStat);
    cxgLoenstatistik->setCurrentCell(dsStat->recNo(), QStringLiteral("LOENSTAT_ID"));
}

void TfrLoenLoenstatistik::SletVaerdi()
{
    const int row = cxgLoenstatistik->currentSourceRow();
    if (row < 0 || dsStat->isEmpty())
        return;
    PostEdits();
    dsStat->setRecNo(row);
    // A field's empty row holds nothing to delete.
    if (dsStat->fieldByName(PS_ID).isNull())
        return;
    dsStat->deleteRecord();
    Q_EMIT Changed();
    LoadPerson(personId);
}

void RegisterLoenPersonaleSider()
{
    RegisterLoenPersonaleSide(TLoenPersonaleSide::Skattekort,
                              [](QWidget *Parent) { return new TfrLoenSkattekort(Parent); });
    RegisterLoenPersonaleSide(TLoenPersonaleSide::Pension,
                              [](QWidget *Parent) { return new TfrLoenPension(Parent); });
    RegisterLoenPersonaleSide(TLoenPersonaleSide::FerieRegnskab,
                              [](QWidget *Parent) { return new TfrLoenFerieRegnskab(Parent); });
    RegisterLoenPersonaleSide(TLoenPersonaleSide::Primosaldi,
                              [](QWidget *Parent) { return new TfrLoenPrimosaldi(Parent); });
    RegisterLoenPersonaleSide(TLoenPersonaleSide::Loenstatistik,
                              [](QWidget *Parent) { return new TfrLoenLoenstatistik(Parent); });
}
