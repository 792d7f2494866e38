/*
 * Checks the pupil's number, asks the API host for the data and hands the outcome to FromResponse,
 * so that a bad number, a failed request and a real answer all come back as a model.
 */
#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "pupils/kmd_elevdata.h"

#include <QRegularExpression>

std::unique_ptr<TKmdPersonViewModel> TElevdataService::GetKmdElevdata(const QString &Cpr)
{
    QString digits = Cpr;
    // Blanks inside the number are not removed and make it fail the check, so only ten digits
    // reach the request path.
    digits.remove(u'-');
    digits = digits.trimmed();
    static const QRegularExpression tenDigits(QStringLiteral(R"(^\d{10}$)"));
    if (!tenDigits.match(digits).hasMatch()) {
        auto model = std::make_unique<TKmdPersonViewModel>();
        model->ErrorText = KmdFejlTekst(QStringLiteral("Ugyldigt cprnr '%1'").arg(Cpr));
        return model;
    }
    THTMLResponse response;
    try {
        ApiGet(QStringLiteral("/elevdata/GetKmdElevdata/") + digits, response);
    } catch (const std::exception &e) {
        response.ErrorText = QString::fromUtf8(e.what());
        // An empty ErrorText would make FromResponse judge the request by its status code alone.
        if (response.ErrorText.isEmpty())
            response.ErrorText = QStringLiteral("Forespørgslen fejlede");
    }
    return FromResponse(digits, response);
}
