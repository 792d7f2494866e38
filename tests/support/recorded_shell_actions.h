#pragma once

#include "shell/shell_actions.h"

#include <QString>
#include <vector>

namespace tests {

// Stands in for the shell actions while it lives: records each call and answers with `result`.
class RecordedShellActions : public shell::ShellActions
{
public:
    enum class Kind { Document, Url, Mail };
    struct Call
    {
        Kind kind;
        QString target;
        bool operator==(const Call &) const = default;
    };

    RecordedShellActions();
    ~RecordedShellActions() override;
    RecordedShellActions(const RecordedShellActions &) = delete;
    RecordedShellActions &operator=(const RecordedShellActions &) = delete;

    // What the next calls report: false plays a desktop without a program for the target.
    void setResult(bool value) { result = value; }
    const std::vector<Call> &calls() const { return recorded; }
    void clear() { recorded.clear(); }

    bool openDocument(const QString &filePath) override;
    bool openUrl(const QString &url) override;
    bool openMail(const QString &mailtoAddress) override;

private:
    shell::ShellActions *previous;
    bool result = true;
    std::vector<Call> recorded;
};

} // namespace tests
