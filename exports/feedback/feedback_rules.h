#pragma once

// The rules of the feedback import that need no window: the track of a class name, the school
// year of a record, the wizard's default period and the texts shown.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The first letter A-Z or a-z of the class name, "A" when it has none.
QString SporAfKlasse(const QString &Klasse);

// The school year a record dated so belongs to: its year, one less before August.
int SkoleaarAfFradato(const QDate &Fradato);

// The wizard's period when nothing is saved: 1 August of the school year to 31 July after it.
QDate StandardFraDato(int Skoleaar);
QDate StandardTilDato(int Skoleaar);

// The feedback service's name in the wizard's caption and summary: the settings value
// "Tilbagemelding/Navn", "Tilbagemeldinger" when none is set.
QString TilbagemeldingTjenesteNavn();

QString OpsummeringTekst(int Antal, const QString &TjenesteNavn);
// The error of an import in which some pupils failed, their CPR numbers one per line.
QString IkkeIndlaesteTekst(const QStringList &CprNumre);
// Shown after "Annuller" rolled an import back when the fetch had marked the records processed.
QString AnnulleretMarkeretTekst(const QString &TjenesteNavn);
