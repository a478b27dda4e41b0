#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace orvell::test {

struct ToolRun {
    int exitCode = -1;
    QString output; ///< standard output and standard error together
};

/// True when the program is on the PATH.
bool haveTool(const QString &program);

/// Runs a program to its end and returns its exit code and output.
ToolRun runTool(const QString &program, const QStringList &arguments, const QString &folder = {},
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace orvell::test
