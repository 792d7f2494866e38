#pragma once

#include "core/log/log_format.h"
#include "core/log/log_posting.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "localserver/log_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_settings.h"

#include <functional>
#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tests {

// Where the log service takes the §19 records of grids and exports.
inline const QString p19Path = QStringLiteral("/api/ZopLog/Paragraf19Log");

// The client's side of logging against a log service of its own: contexts, a signed-in user at
// school 280 and the API host pointing at the service.
class LogServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        local::LogServiceSettings s;
        s.port = 0;
        s.folder = dir.file("log");
        s.certificateFile = dir.file("cert.pem");
        s.keyFile = dir.file("key.pem");
        service = std::make_unique<local::LogService>(s);
        service->start();
        settings.registry()->setValue("TRUSTEDCAFILE", s.certificateFile);
        RESTParams() = {service->host(), "", "anne", "hemmelig-kode"};
        CreateLogContexts();
        UserContext()->SetActorId(4711);
        UserContext()->SetActorContext("ZopSharedBrugerId");
        UserContext()->SetUserName("anne");
        ApplicationContext()->SetAppName("ZopClient");
        Bruger().Navn = "anne";
        Bruger().BrugerId = 4711;
        Bruger().AktuelSkoleKode = "280";
        if (Bruger().Skole)
            Bruger().Skole->Skolekode = 280;
    }
    void TearDown() override
    {
        EXPECT_TRUE(WaitForLogPosts(std::chrono::seconds(60)));
        FreeLogContexts();
        RESTParams() = {};
        Bruger().Clear();
    }

    // The bodies the service stored for the path, once every post has ended.
    QList<QByteArray> received(const QString &path) const
    {
        EXPECT_TRUE(WaitForLogPosts(std::chrono::seconds(60)));
        QFile in(service->fileOf(path));
        if (!in.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = in.readAll().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The §19 records the service received that the predicate picks.
    QList<QJsonObject> p19Records(const std::function<bool(const QJsonObject &)> &which) const
    {
        QList<QJsonObject> found;
        for (const QByteArray &line : received(p19Path)) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (which(o))
                found << o;
        }
        return found;
    }
    // The CPR numbers a record names, sorted.
    static QStringList persons(const QJsonObject &record)
    {
        QStringList list;
        for (const QJsonValue &v : record["_persons"].toArray())
            list << v.toString();
        list.sort();
        return list;
    }

    tests::TempDir dir;
    tests::TempSettings settings;
    std::unique_ptr<local::LogService> service;
};

} // namespace tests
