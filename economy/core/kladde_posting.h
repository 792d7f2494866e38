#pragma once

// The journal window's road from typed lines to stored postings: "Bogfør alle", "Bogfør valgte"
// and "Simuler bogføring" with the print dialog before a posting, the "Udskriv" menu, and "Dan
// betalingsfil til bank" for the creditor-payments journal. A posting runs the engine in a
// transaction of its own that lands whole or is rolled back; a simulation runs the same posting
// and always rolls back.

#include <memory>
#include <QObject>

class TfrmPosteringsKladde;
namespace memtable {
class MemTable;
}

class TKladdePosting : public QObject
{
    Q_OBJECT

public:
    enum Mode { AlleLinier = 0, ValgteLinier = 1, Simulering = 2 };

    explicit TKladdePosting(TfrmPosteringsKladde &Window);
    ~TKladdePosting() override;

    // One run of the three posting commands; a refused posting shows the engine's message
    // (caption "Bogføring") and leaves the journal as it was.
    void RunPosting(int Mode);
    // The posting proper; the posting group, 0 when there was nothing to post. Raises the
    // engine's or the database's error after rolling the posting back.
    int PostJournalLines(int Mode);
    // Numbers the lines in the grid's order (BILAGS_LINJENR 1, 2, …).
    void SaveLineOrder(bool ShowProgress);

    // The "Udskriv" menu.
    void UdskrivKladde();
    void UdskrivPosteringsbalance();
    void UdskrivAfstemning();
    // "Dan betalingsfil til bank": the file of the lines not yet sent, then exactly the lines
    // written are marked sent today.
    void DanBetalingsfil();

    // The posting table as the last posting run found it, before the engine posted.
    memtable::MemTable &PosteringsKopi() const { return *kopi; }
    bool Running() const { return running; }

private:
    TfrmPosteringsKladde &window;
    std::unique_ptr<memtable::MemTable> kopi;
    bool running = false;
};
