#pragma once

// The rules of the pupil's notes: how an entered category is stored, which alarm dates and which
// notes may be saved.

#include <QDate>
#include <QString>
#include <QStringList>

// The category as it is stored: trimmed and without apostrophes.
QString CleanNotatKategori(const QString &Entered);
// Whether the entered text changes the stored category; letter case alone changes nothing.
bool NotatKategoriChanged(const QString &Entered, const QString &Stored);
// The message for an alarm date that is not after Today; empty when the date may be used.
QString ValidateAlarmDato(const QDate &AlarmDato, const QDate &Today);
// The message when a note with this category may not be saved; empty when it may.
QString ValidateNotatGem(const QString &Kategori);
// The categories of the combo: sorted, each once, without empty ones.
QStringList SortedNotatKategorier(const QStringList &Kategorier);
