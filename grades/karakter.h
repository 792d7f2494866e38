#pragma once

#include <functional>
#include <memory>
#include <QDate>
#include <QStringList>
#include <QVariant>

class QWidget;
class TKarakterData;
class TKarakterUdskrifter;

namespace db {
class Database;
}

// The grade module's facade: one object from the main window's start-up to its close, through
// which the program opens the grade windows and reaches the grade data and the grade printouts,
// which it makes over its data object. The window operations come with their windows.
class TKarakter
{
public:
    explicit TKarakter(db::Database &database);
    ~TKarakter();
    TKarakter(const TKarakter &) = delete;
    TKarakter &operator=(const TKarakter &) = delete;

    // The facade of the run; null before the start-up makes it and after the main window frees it.
    static TKarakter *Instance() { return current; }

    db::Database &Database() const { return *database; }
    TKarakterData &Data() const { return *data; }
    TKarakterUdskrifter &Udskrifter() const { return *udskrifter; }

    // The school year (its starting calendar year) of a date: the year from August on, else the
    // year before.
    static int SkoleAarOfDate(const QDate &date);
    // Whether any grade row was given in the teams; false for an empty list.
    bool HasKarakterer(const QStringList &holdIds);
    // The grade-sheet subject, which no grade mask may hold.
    static bool IsKarakterbladFag(int fagId);

    // "Opret enkeltfag" for the pupil on the class level (below 0: none); the modal result.
    int ShowEnkeltfagOpret(QWidget *owner, int personId, int klassetrin);
    // "Karaktermaske" of the school; the lower levels 0-6 with the flag.
    void ShowKarakterMask(QWidget *owner, int skoleId, bool lavereKlassetrin);
    // The subject pick "Fag" of a school year and school, showing the subject and discipline
    // lists asked for and preselecting the ids given. On OK the ids asked for are written; on
    // anything else both stay as they were. Returns the modal result.
    int PickFag(QWidget *owner, const QString &caption, int skoleaar, int skoleId, bool medFag,
                bool medDisciplin, QVariant &fagId, QVariant &disciplinId);

    // The grade windows of a team, an exam and the office's overview: the team (exam) shown first
    // and the caller's list, through which "<" and ">" step. Each returns the modal result.
    // "Karakterer" of the pupil, centred on the main window, with the caller's pupils for "<" and
    // ">"; the modal result.
    int ShowKaraktererForPerson(QWidget *owner, int personId, const QStringList &personIds);
    int ShowKaraktererForHold(QWidget *owner, int holdId, const QStringList &holdIds);
    int ShowKaraktererForProve(QWidget *owner, int proveId, const QStringList &proveIds);
    int ShowKarakterHoldKontrol(QWidget *owner);
    // The school's grade averages and grade distributions.
    void ShowKarakterGennemsnit(QWidget *owner);
    void ShowKarakterFordeling(QWidget *owner);
    // "Udskriv afgangsbevis" for the pupils; the modal result.
    int ShowAfgangsbevisUdskriv(QWidget *owner, const QStringList &elevIds);
    int ShowAfgangsbevisKalibrering(QWidget *owner);
    // "Vælg skole" preset to the school; on OK the chosen school's id and the (edited) texts of
    // its leader and of its name and address. Returns the modal result.
    int PickUdstedendeSkole(QWidget *owner, int &skoleId, QString &skoleleder,
                            QString &skoleNavnAdresse);

private:
    static TKarakter *current;
    db::Database *database;
    std::unique_ptr<TKarakterData> data;
    std::unique_ptr<TKarakterUdskrifter> udskrifter;
};

// Runs the call on the grade facade of the run; without one (a window opened on its own) on a
// facade made for the call over the school database.
void WithKarakter(const std::function<void(TKarakter &)> &Call);
