#include "grades/karakter.h"

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "grades/karakter_data.h"

TKarakter *TKarakter::current = nullptr;

TKarakter::TKarakter(db::Database &database)
    : database(&database)
    , data(std::make_unique<TKarakterData>(database))
{
    current = this;
}

TKarakter::~TKarakter()
{
    if (current == this)
        current = nullptr;
}

int TKarakter::SkoleAarOfDate(const QDate &date)
{
    return SchoolYearOf(date);
}

bool TKarakter::HasKarakterer(const QStringList &holdIds)
{
    db::Query query;
    return data->CountKarakterer(query, holdIds) > 0;
}

bool TKarakter::IsKarakterbladFag(int fagId)
{
    return fagId == 51;
}
