/*
 * Fetches the feedback records for a period with one GET and hands status, error text and body to
 * LaesTilbagemeldinger, which judges the reply and fills the table.
 */
#include "exports/feedback/tilbagemelding.h"

#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "exports/web/maker_services.h"

QString TUVData_Ovrelo_WStoDS::Sti(int Skolekode) const
{
    return maker::BuildPath(maker::Call::Tilbagemelding,
                            {Skolekode, Brugernavn, Kodeord, FraDato.toString(u"yyyy-MM-dd"),
                             TilDato.toString(u"yyyy-MM-dd"), int(Behandlingstype), int(Handling)});
}

void TUVData_Ovrelo_WStoDS::HentTilbagemeldinger(memtable::MemTable &MemData) const
{
    // A missing school or a code of 0 falls back to the current code's text, where toInt gives 0
    // if it is no number.
    const int skolekode = Bruger().Skole && Bruger().Skole->Skolekode != 0
                              ? Bruger().Skole->Skolekode
                              : Bruger().AktuelSkoleKode.toInt();
    THTMLResponse response;
    // The login stands in the query, as the service wants it; the address is never logged.
    CreateRestClient()->GetResponse(RestUrl(Sti(skolekode)), response);
    LaesTilbagemeldinger(response.StatusCode, response.ErrorText, response.Body, MemData);
}
