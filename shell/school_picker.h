#pragma once

#include <QLineEdit>
#include <QList>
#include <QPointer>

#include <QListWidget>

namespace db {
class Database;
class Transaction;
} // namespace db

// The school picker: an edit in which typing digits lists the schools whose code starts with
// them and typing letters lists those whose name contains them; choosing one sets ValgtSkoleId.
class TRvSkoleVaelger : public QLineEdit
{
    Q_OBJECT

public:
    struct Skole
    {
        int ID = 0;
        QString SKOLEKODE;
        QString SKOLENAVN;
        int KOMMUNEID = 0;
        int EJERFORHOLD = 0;
        int SKOLETYPEID = 0;
        int FORVALTNING = 0;
        QString KOMMUNE_NAVN;
        QString SKOLE;
    };

    TRvSkoleVaelger(QWidget *Owner, bool BrugKunHovedskoler);
    ~TRvSkoleVaelger() override;

    void SetDatabase(db::Database *Database) { database = Database; }
    void SetTransaction(db::Transaction *Transaction) { transaction = Transaction; }

    bool Active() const { return active; }
    // True loads the schools (database errors propagate); False only clears the flag.
    void SetActive(bool Value);

    int ValgtSkoleId() const { return valgtId; }
    // An id below 1 or not in the list clears the choice; OnSkoleChange fires in every case.
    void SetValgtSkoleId(int Value);
    int ValgtSkoleKode() const { return valgtKode.toInt(); }
    QString ValgtSkoleNavn() const { return valgtNavn; }

    bool BrugKunEgneSkoletyper() const { return egneSkoletyper; }
    void SetBrugKunEgneSkoletyper(bool Value);
    bool BrugKunHovedskoler() const { return hovedskoler; }
    bool VisForvaltninger() const { return forvaltninger; }
    void SetVisForvaltninger(bool Value);

    QListWidget *SkoleListe() const { return list.data(); }
    const QList<Skole> &Skoler() const { return skoler; }
    QString CreateSkoleSql() const;
    // Whether a school matches the text typed so far.
    static bool SkoleFilterRecord(const Skole &Skole, const QString &Text);

Q_SIGNALS:
    void OnSkoleChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void TextChanged(const QString &text);
    void ShowSkoleListe();
    void Reload();
    void TakeItem(QListWidgetItem *item);
    void ReturnToEdit();

    db::Database *database = nullptr;
    db::Transaction *transaction = nullptr;
    bool active = false;
    bool hovedskoler;
    bool egneSkoletyper = false;
    bool forvaltninger = false;
    int valgtId = 0;
    QString valgtKode;
    QString valgtNavn;
    QList<Skole> skoler;
    QPointer<QListWidget> list;
    bool settingId = false;
};
