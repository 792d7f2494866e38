#pragma once

#include "exports/flexible_export_rules.h"
#include "shell/forms/base_form.h"

#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
struct TEksportRun;
namespace db {
class Query;
class Transaction;
} // namespace db
namespace memtable {
class MemTable;
class MemTableModel;
} // namespace memtable
namespace grid {
class GridView;
}

// One saved extract of the combo box; Id -1 is "INGEN VALGT".
class TUdtraek
{
public:
    int Id = -1;
    QString Name;
    QString FeltListe; // VALGT_FELTER_LISTE
};

// "Eksport CSV Generic": the lines of EKSTRAKT_GENERIC, unchanged, for the pupils of the
// municipality in an age interval. Its layout (path, ages, the field grid with the saved extracts,
// the buttons) is shared by the flexible windows below, which show its middle panel.
class TfrmEksportCSVGeneric : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmEksportCSVGeneric(QWidget *Owner = nullptr);
    ~TfrmEksportCSVGeneric() override;

    QLabel *lblFilPlacering;
    QLineEdit *edtFilPlacering;
    QPushButton *btnVaelg;
    QLabel *lblAlder;
    QSpinBox *sedtAlderFra;
    QSpinBox *sedtAlderTil;
    QWidget *pnlMidt;
    grid::GridView *cxgFelter;
    QPushButton *btnVaelgAlle;
    QPushButton *btnVaelgIngen;
    QLineEdit *edtSeparator;
    QGroupBox *gbUdtraek;
    QComboBox *cbUdtraek;
    QPushButton *btnSletUdtraek;
    QPushButton *btnGemAendringer;
    QLineEdit *edtNavn;
    QPushButton *btnGem;
    QPushButton *btnEksporter;
    QPushButton *btnAnnuller;

    void btnVaelgClick();
    void btnEksporterClick();

protected:
    // Constructors of the windows derived from this one build the layout and leave SetUpForm to
    // the most derived class, whose overrides it needs.
    struct DeferSetUp
    {
    };
    TfrmEksportCSVGeneric(QWidget *Owner, DeferSetUp);

    virtual void SetDBogTransForQuery(db::Query &Query);
    virtual bool SetValgteFelterParam(db::Query &Query);
    virtual void LoadUdtraek() {}
    virtual void ApplyUdtraek() {}
    virtual void SetCaption();
    virtual void SetDataQueryText(db::Query &Query);
    // Opens the data query; database errors reach the caller.
    virtual void HentOutlineMedData(db::Query &Query);
    virtual void FillTempTable() {}
    virtual void SetUpForm();
    virtual void Eksporter();
    virtual void FreeUdtraek() {}
    virtual void SaveFieldOrder() {}
    virtual void InsertUdtraek() {}
    virtual void DeleteUdtraek() {}
    virtual void GetValgteFelter(QStringList &List) const { Q_UNUSED(List) }
    virtual void BeforeCloseUdtraek() {}

    // Shows the refusal of the age interval (when it counts) or of an empty path; true when
    // neither is refused.
    bool AlderOgFilGodkendt(bool MedAlder);
    QString FilPlacering() const;
    void SetAlderVisible(bool Visible);

    // Extract writes and the temporary pupil table: the window's own, so that committing or
    // rolling back never touches work another window has pending.
    std::unique_ptr<db::Transaction> trSkriv;

private:
    void buildWindow();
    void FormClose();
};

// "Fleksibel eksport": the user ticks and orders the columns, picks the separator and keeps the
// choice as a named extract of the school.
class TfrmFleksibelExport : public TfrmEksportCSVGeneric
{
    Q_OBJECT

public:
    explicit TfrmFleksibelExport(QWidget *Owner = nullptr);
    ~TfrmFleksibelExport() override;

    void btnVaelgAlleClick() { SetAlleValgt(true); }
    void btnVaelgIngenClick() { SetAlleValgt(false); }
    void btnGemClick();
    void btnGemAendringerClick();
    void btnSletUdtraekClick();
    // A row dragged onto another takes its place; the rows between shift by one.
    void FlytFelt(int FraRaekke, int TilRaekke);

    // The grid's rows in the order shown, with their ticks.
    QStringList GridFelter() const;
    QStringList ValgteFelter() const;
    // The combo's chosen extract ("INGEN VALGT" has Id -1).
    const TUdtraek *ValgtUdtraek() const;
    bool ManglerFelt() const { return manglerFelt; }

protected:
    TfrmFleksibelExport(QWidget *Owner, DeferSetUp);

    bool SetValgteFelterParam(db::Query &Query) override;
    void LoadUdtraek() override;
    void ApplyUdtraek() override;
    void SetUpForm() override;
    void Eksporter() override;
    void FreeUdtraek() override;
    void SaveFieldOrder() override;
    void InsertUdtraek() override;
    void DeleteUdtraek() override;
    void GetValgteFelter(QStringList &List) const override;
    void BeforeCloseUdtraek() override;
    virtual void SetUpFleks();

    // Whether the age interval counts; the pupils' variant has none.
    virtual bool HarAldersinterval() const { return true; }

private:
    void SetAlleValgt(bool Valgt);
    void FyldGrid(const QList<TFleksFelt> &Felter);
    void OpdaterKnapper();
    // Chooses the extract of that name quietly; "INGEN VALGT" when there is none.
    void VaelgUdtraek(const QString &Name);

    std::unique_ptr<memtable::MemTable> mdFelter;
    std::unique_ptr<memtable::MemTableModel> felterModel;
    QStringList alleFelter;
    QStringList udtraekFelter;
    std::vector<std::unique_ptr<TUdtraek>> udtraek;
    bool manglerFelt = false;
    bool indlaeser = false;
};

// The flexible export of given pupils (the pupil window's selection or the export catalogue's),
// without the age interval.
class TfrmFleksibelExportPupils : public TfrmFleksibelExport
{
    Q_OBJECT

public:
    explicit TfrmFleksibelExportPupils(QWidget *Owner = nullptr);

    // The pupil window's selection.
    void SetPupilIds(const QStringList &Ids) { ElevIdListe = Ids; }
    // The catalogue's selection and folder; the path box proposes "Eksport.csv" in the folder.
    void SetPupilIdsCommaText(const QString &CommaText) { ElevIdTekst = CommaText; }
    void SetFolder(const QString &Folder);

protected:
    void SetDataQueryText(db::Query &Query) override;
    void HentOutlineMedData(db::Query &Query) override;
    void FillTempTable() override;
    bool HarAldersinterval() const override { return false; }

private:
    QString ElevIdTekst;
    QStringList ElevIdListe;
    QString Mappe;
};

// The main window's "CSV Generic" and "Fleksibel eksport": the usage record with the item's title,
// then the window, modal.
void ShowEksportCSVGeneric(QWidget *Owner);
void ShowFleksibelExport(QWidget *Owner);
// The pupil window's "Fleksibel eksport..." over the selected pupils.
void ShowFleksibelExportPupils(QWidget *Owner, const QStringList &PupilIds);
// The catalogue's "Fleksibel eksport": its pupils and folder.
void ShowFleksibelExportForCatalogue(QWidget *Owner, const QString &PupilIdsCommaText,
                                     const QString &Folder);
// The producer of the catalogue's entry: the window over the run's pupils and folder; the
// catalogue closes afterwards.
void ExportFleksibel(TEksportRun &Run);
