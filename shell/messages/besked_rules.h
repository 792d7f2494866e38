#pragma once

#include <QList>
#include <QString>

// The rules of the school-to-school messages that need neither window nor database.

// The support sender codes: 100001 in Denmark, 1001 in Greenland. Messages from them cannot be
// answered.
constexpr int SupportSkolekodeDanmark = 100001;
constexpr int SupportSkolekodeGroenland = 1001;
int SupportSkolekode(bool isDenmark);
bool IsSupportAfsender(int skolekode);

// The size of TBESKED.EMNE, and the most the body may hold: the blob has no limit of its own, and
// a million characters is far beyond any message a person writes while keeping a pasted document
// from filling the shared database.
constexpr int EmneMaxLength = 200;
constexpr int IndholdMaxLength = 1000000;

// The reason a message cannot be stored as it is, or an empty text when it can. The columns hold
// ISO 8859-1, so a subject or a plain-text body with other characters would lose them.
QString ValidateBesked(const QString &emne, const QString &indhold);

// A stored body is rich text when it begins with "{\rtf", else plain text.
bool IsRtfIndhold(const QString &indhold);

// "SV: " and the received subject, cut to the size of the subject.
QString ReplySubject(const QString &emne);

// "Ønsker du at slette den markerede mail?" or the question for several.
QString DeleteQuestion(int selectedCount);

// The kinds of school a support broadcast goes to.
struct TBroadcastModtagere
{
    bool OffentligeSkoler = false;
    bool Forvaltninger = false;
    bool Privatskoler = false;

    bool Any() const { return OffentligeSkoler || Forvaltninger || Privatskoler; }
};

// "Du er ved at sende en besked til alle " and the ticked kinds, with the question line.
QString BroadcastQuestion(const TBroadcastModtagere &modtagere);

// Whether a school using the program, with these TSKOLE values, gets the broadcast. The kinds
// exclude each other, so a school gets at most one message.
bool BroadcastReaches(const TBroadcastModtagere &modtagere, int ejerforhold, int forvaltning);

// The codes of a mailbox written into its folder's statement; each is a whole number, so a code
// can never change the statement.
QString SchoolCodeList(const QList<int> &codes);
