/*
 * Lets the user enter grades for the pupils enrolled in one exam and stores the changed ones after
 * the window closes. The opening function runs the loads in a fixed order: the pupils, the exam's
 * subject and discipline, the set of grade values and last the stored grades, which need both the
 * rows and the discipline. The table model holds the rows, checks each entered grade against the
 * window's set through a pointer and marks the row as modified. Saving reads those marks and
 * writes through one transaction.
 */
#include "grades/gl_provevis_karakterindb.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "grades/gl_karakter_data.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column numbers of the model, in the same order as Felter(): glpKarakter is 4 and "PROVEKARAKTER"
// is the entry at index 4. Moving one without the other puts values under the wrong field.
enum GLProeveKolonne {
    glpCpr,
    glpFoedDato,
    glpFornavn,
    glpEfternavn,
    glpKarakter,
    glpVaerdi,
    glpElevId,
    glpModified,
    glpKlassetrin
};

} // namespace

// Keeps the pointer and copies nothing, as the set is loaded only after the model is made. The
// list must therefore outlive the model's use of it.
GLProeveKarakterModel::GLProeveKarakterModel(const QList<GLVaerdi> *vaerdier, QObject *parent)
    : QAbstractTableModel(parent)
    , vaerdier(vaerdier)
{}

const QStringList &GLProeveKarakterModel::Felter()
{
    static const QStringList fields = {
        QStringLiteral("CPR"),           QStringLiteral("FOEDDATO"),
        QStringLiteral("FORNAVN"),       QStringLiteral("EFTERNAVN"),
        QStringLiteral("PROVEKARAKTER"), QStringLiteral("VAERDIKOLONNE"),
        QStringLiteral("ELEVID"),        QStringLiteral("MODIFIED"),
        QStringLiteral("KLASSETRIN"),
    };
    return fields;
}

// Swaps all rows inside a reset, so that attached views drop their indexes into the old rows.
void GLProeveKarakterModel::setElever(const QList<GLProeveElev> &elever)
{
    beginResetModel();
    rows = elever;
    endResetModel();
}

// Takes over a stored grade without marking the row as modified, so that Save does not write it
// back. The caller must pass an existing row.
void GLProeveKarakterModel::indlaes(int row, const QVariant &vaerdiId, const QString &vaerdi)
{
    rows[row].vaerdiId = vaerdiId;
    rows[row].karakter = vaerdi;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int GLProeveKarakterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int GLProeveKarakterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Felter().size());
}

QVariant GLProeveKarakterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const GLProeveElev &e = rows[index.row()];
    if (role == Qt::BackgroundRole) {
        if (index.column() == glpFornavn || index.column() == glpEfternavn)
            return QColor(192, 192, 192);
        // Same test as in flags(): the grade cells coloured here are the ones that cannot be
        // edited.
        if (index.column() == glpKarakter && e.klassetrin.isEmpty())
            return grid::disabledCellColor();
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case glpCpr:
        return e.cpr;
    case glpFoedDato:
        return e.foedDato;
    case glpFornavn:
        return e.fornavn;
    case glpEfternavn:
        return e.efternavn;
    case glpKarakter:
        return e.karakter;
    case glpVaerdi:
        return e.vaerdiId;
    case glpElevId:
        return e.elevId;
    case glpModified:
        return e.modified;
    case glpKlassetrin:
        return e.klassetrin;
    default:
        return {};
    }
}

// Answers with field names, which the window's column setup also uses, so the two lists of names
// must agree.
QVariant GLProeveKarakterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Felter().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == grid::FieldNameRole || role == Qt::DisplayRole)
        return Felter().at(section);
    return {};
}

Qt::ItemFlags GLProeveKarakterModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == glpFornavn || index.column() == glpEfternavn)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A grade of a pupil without a main class on the work date would not be stored.
    if (index.column() == glpKarakter && !rows[index.row()].klassetrin.isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}

// Relies on flags() to turn away an invalid index, a column other than the grade and a pupil
// without a level. A text that fails the check leaves the row as it was; otherwise the text and id
// returned by the check are stored, not the typed text. The whole row is announced as changed,
// since the grade, its id and the mark stand in columns 4, 5 and 7.
bool GLProeveKarakterModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const GLKarakterValg valg = GLValiderKarakter(value.toString(), *vaerdier);
    if (!valg.godkendt)
        return false;
    GLProeveElev &e = rows[index.row()];
    e.karakter = valg.tekst;
    e.vaerdiId = valg.vaerdiId;
    e.modified = true;
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

TfrmGL_ProvevisKarakterindb::TfrmGL_ProvevisKarakterindb(QWidget *Owner, int ExamId)
    : TBaseForm(Owner)
    , ProveId(ExamId)
{
    setObjectName(QStringLiteral("frmGL_ProvevisKarakterindb"));
    resize(600, 500);
    auto *layout = new QVBoxLayout(this);
    model = new GLProeveKarakterModel(&Vaerdier, this);
    cxgKarakterer = new grid::GridView(this);
    cxgKarakterer->setObjectName(QStringLiteral("cxgKarakterer"));
    cxgKarakterer->setAutoColumnWidth(true);
    cxgKarakterer->setGroupByBoxVisible(false);
    cxgKarakterer->horizontalHeader()->setSectionsMovable(false);
    cxgKarakterer->setSourceModel(model);
    const auto column = [](const QString &field, const QString &caption, bool visible = true,
                           const QString &format = {}) {
        grid::Column c(field, caption, format, visible);
        c.filterable = false;
        return c;
    };
    grid::Column karakter = column(QStringLiteral("PROVEKARAKTER"), QStringLiteral("Karakter"));
    // Read when the list is asked for and not here, because Vaerdier is loaded only after the
    // window has been built.
    karakter.dropDownItems = [this] {
        QStringList texts;
        for (const GLVaerdi &v : std::as_const(Vaerdier))
            texts << v.vaerdi;
        return texts;
    };
    karakter.dropDownRows = 20;
    cxgKarakterer->setColumns({
        column(QStringLiteral("CPR"), QStringLiteral("CPR"), false),
        column(QStringLiteral("FOEDDATO"), QStringLiteral("Fødselsdato"), true,
               QStringLiteral("dd-MM-yyyy")),
        column(QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")),
        column(QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")),
        karakter,
        column(QStringLiteral("VAERDIKOLONNE"), {}, false),
        column(QStringLiteral("ELEVID"), {}, false),
        column(QStringLiteral("MODIFIED"), {}, false),
        column(QStringLiteral("KLASSETRIN"), {}, false),
    });
    layout->addWidget(cxgKarakterer, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnGemOgLuk = new QPushButton(QStringLiteral("Gem og luk"), this);
    btnGemOgLuk->setObjectName(QStringLiteral("btnGemOgLuk"));
    // Otherwise Enter in the dialog could press this button and close the window in the middle of
    // the entry.
    btnGemOgLuk->setAutoDefault(false);
    buttons->addWidget(btnGemOgLuk);
    layout->addLayout(buttons);
    connect(btnGemOgLuk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

// Gives one row per enrolment, sorted by first name, with the level of the main class valid at the
// work date. Of several valid memberships the one that began last counts; without any, the level
// is NULL.
void TfrmGL_ProvevisKarakterindb::LoadElever()
{
    db::Database &database = DM().pFIBDatabase;
    db::Query q(&database, database.defaultTransaction(),
                QStringLiteral("SELECT P.CPRNR, P.FORNAVN, P.EFTERNAVN, P.ID, P.FOEDDTO, "
                               "(SELECT FIRST 1 H.KLASSETRIN FROM TELEVTILHOLD ET INNER JOIN "
                               "THOLD H ON H.ID = ET.HOLDID WHERE ET.ELEVID = P.ID AND "
                               "H.STAMKLASSE = 1 AND ET.FRA_DATO <= :WORKDATE AND (ET.TIL_DATO "
                               "IS NULL OR ET.TIL_DATO >= :WORKDATE) ORDER BY ET.FRA_DATO DESC) "
                               "AS KLASSETRIN FROM TPROVETILMELDING T INNER JOIN TPERSON P ON "
                               "P.ID = T.ELEVID WHERE T.PROVEID = :PROVEID ORDER BY P.FORNAVN, "
                               "P.EFTERNAVN, P.ID"));
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.setParam(QStringLiteral("PROVEID"), ProveId);
    q.execQuery();
    QList<GLProeveElev> elever;
    for (; !q.eof(); q.next()) {
        GLProeveElev e;
        const db::Value trin = q.fieldByName(QStringLiteral("KLASSETRIN"));
        // NULL becomes an empty text and not 0, because an empty level is what locks the grade
        // cell and makes Save skip the row. Level 10 becomes "10", the form that LoadKarakterer
        // compares.
        e.klassetrin = trin.isNull() ? QString() : QString::number(trin.asInteger());
        e.cpr = GLProeveCpr(q.fieldByName(QStringLiteral("CPRNR")).asString(),
                            trin.isNull() ? QVariant() : QVariant(trin.asInteger()));
        e.foedDato = q.fieldByName(QStringLiteral("FOEDDTO")).asDate();
        e.fornavn = q.fieldByName(QStringLiteral("FORNAVN")).asString();
        e.efternavn = q.fieldByName(QStringLiteral("EFTERNAVN")).asString();
        e.elevId = QString::number(q.fieldByName(QStringLiteral("ID")).asInteger());
        elever << e;
    }
    model->setElever(elever);
}

void TfrmGL_ProvevisKarakterindb::LoadProveInfo()
{
    // Stays -1 when the query finds nothing, which the opening function reads as an exam that
    // cannot be graded. That also happens when the subject has no discipline of the exam's type
    // with school id -1, since all joins are inner.
    FagId = -1;
    db::Database &database = DM().pFIBDatabase;
    db::Query q(&database, database.defaultTransaction(),
                QStringLiteral("SELECT F.LANG_BETEGNELSE, PB.BETEGNELSE, PB.FAGID, D.ID AS "
                               "DISCIPLIN_ID FROM TPROVE PRV INNER JOIN TPROVEBEKENDTGORELSE PB "
                               "ON PB.ID = PRV.PROVEBEKENDTGORELSEID INNER JOIN TFAG F ON F.ID = "
                               "PB.FAGID INNER JOIN TKAR_DISCIPLIN D ON D.FAGID = PB.FAGID AND "
                               "D.SKOLEID = -1 AND D.PROVETYPEID = PB.PROVETYPEID WHERE PRV.ID = "
                               ":PROVEID ORDER BY D.ID"));
    q.setParam(QStringLiteral("PROVEID"), ProveId);
    q.execQuery();
    if (q.eof())
        return;
    setWindowTitle(QStringLiteral("Karakterindberetning for ") +
                   q.fieldByName(QStringLiteral("LANG_BETEGNELSE")).asString() + QLatin1Char(' ') +
                   q.fieldByName(QStringLiteral("BETEGNELSE")).asString());
    // Only the first row is read, so of several matching disciplines the one with the lowest id is
    // used.
    FagId = q.fieldByName(QStringLiteral("FAGID")).asInteger();
    DisciplinId = q.fieldByName(QStringLiteral("DISCIPLIN_ID")).asInteger();
}

void TfrmGL_ProvevisKarakterindb::LoadVaerdiSaet()
{
    db::Database &database = DM().pFIBDatabase;
    // The drop-down list and the check in setData both read this one list.
    Vaerdier = LoadGLVaerdiSaet(database, database.defaultTransaction(), GLVaerdisaetProeve);
}

void TfrmGL_ProvevisKarakterindb::LoadKarakterer()
{
    // The stored exam grades of the enrolled pupils at their main class's level.
    db::Database &database = DM().pFIBDatabase;
    db::Query q(&database, database.defaultTransaction(),
                QStringLiteral("SELECT EK.PERSON_ID, EK.VAERDI_ID, V.VAERDI, EK.KLASSETRIN FROM "
                               "TKAR_ELEVKARAKTER EK INNER JOIN TPROVETILMELDING T ON T.ELEVID = "
                               "EK.PERSON_ID AND T.PROVEID = :PROVE_ID LEFT JOIN TKAR_VAERDI V ON "
                               "V.ID = EK.VAERDI_ID WHERE EK.DISCIPLIN_ID = :DISCIPLIN_ID AND "
                               "EK.KARAKTERFORM = :KARAKTERFORM ORDER BY EK.ID"));
    q.setParam(QStringLiteral("PROVE_ID"), ProveId);
    q.setParam(QStringLiteral("DISCIPLIN_ID"), DisciplinId);
    q.setParam(QStringLiteral("KARAKTERFORM"), GLProeveKarakterform);
    q.execQuery();
    // A pupil with a level takes only a grade at that level: with level 10 and grades stored at 9
    // and 10, the one at 9 is passed over. A pupil without a level takes a grade at any level.
    // Rows come by ascending id, so when several fit, the last one stays.
    for (; !q.eof(); q.next()) {
        const QString person =
            QString::number(q.fieldByName(QStringLiteral("PERSON_ID")).asInteger());
        const QString trin =
            QString::number(q.fieldByName(QStringLiteral("KLASSETRIN")).asInteger());
        for (int r = 0; r < model->elever().size(); ++r) {
            const GLProeveElev &e = model->elever().at(r);
            if (e.elevId != person || (!e.klassetrin.isEmpty() && e.klassetrin != trin))
                continue;
            const db::Value id = q.fieldByName(QStringLiteral("VAERDI_ID"));
            model->indlaes(r, id.isNull() ? QVariant() : QVariant(id.asInteger()),
                           q.fieldByName(QStringLiteral("VAERDI")).asString());
            break;
        }
    }
}

// Writes the modified rows that have a level and commits once after the last. The result turns
// true only after the commit, so an error on the way leaves it false. With nothing modified it
// still commits and returns true.
bool TfrmGL_ProvevisKarakterindb::Save()
{
    bool gemt = false;
    shell::showErrorsOf([this, &gemt] {
        db::Database &database = DM().pFIBDatabase;
        db::Transaction tr(&database);
        db::TransactionGuard guard(tr);
        for (const GLProeveElev &e : model->elever()) {
            if (!e.modified || e.klassetrin.isEmpty())
                continue;
            StoreGLKarakter(
                database, tr, GLElevId(e.elevId), -1,
                {DisciplinId, e.klassetrin.toInt(), e.vaerdiId, GLProeveKarakterform, QVariant()});
        }
        guard.commit();
        gemt = true;
    });
    return gemt;
}

// Without pupils, or without a discipline for the exam, the user is told and the window does not
// open. Save runs after the window has closed, while the rows still live in its model.
void ShowGLProvevisKarakterindb(int ExamId, QWidget *Owner)
{
    TfrmGL_ProvevisKarakterindb window(Owner, ExamId);
    window.LoadElever();
    if (window.model->elever().isEmpty()) {
        Dialogs().information(QStringLiteral("Der er ingen elever tilmeldt prøven."));
        return;
    }
    window.LoadProveInfo();
    if (window.FagId == -1) {
        Dialogs().information(QStringLiteral("Der kan ikke gives karaktere i faget."));
        return;
    }
    window.LoadVaerdiSaet();
    window.LoadKarakterer();
    shell::runModal(window);
    window.Save();
}
