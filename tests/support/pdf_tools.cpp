/*
 * Runs command-line programs on files and turns their standard output, or the images they leave on
 * disk, into Qt values. The calls that need a tool's result share one blocking helper, which
 * answers an empty text when the program cannot start or overruns its limit. A caller therefore
 * sees an empty result instead of an error, and can ask beforehand whether a program is installed.
 */
#include "support/pdf_tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

constexpr int kToolLimitMs = 120000;

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Keeps a tool's warnings on standard error out of the text that callers parse.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(kToolLimitMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

namespace pdfTools {

QList<QSizeF> pageSizes(const QString& pdfPath)
{
    const QString output = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                           QStringLiteral("-l"), QStringLiteral("100000"), pdfPath});
    // The page number is required, as pdfinfo prints it when given a range: "Page 1 size: 595.28 x
    // 841.89 pts" becomes QSizeF(595.28, 841.89).
    static const QRegularExpression line(QStringLiteral(R"(^Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+) pts)"),
                                         QRegularExpression::MultilineOption);
    QList<QSizeF> sizes;
    for (auto match = line.globalMatch(output); match.hasNext();) {
        const auto found = match.next();
        sizes.append(QSizeF(found.captured(1).toDouble(), found.captured(2).toDouble()));
    }
    return sizes;
}

QString text(const QString& pdfPath)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
}

bool has(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QStringList render(const QString& pdfPath, const QString& outputPrefix, int dpi)
{
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdfPath, outputPrefix});
    const QFileInfo prefix(outputPrefix);
    QStringList pages;
    // pdftoppm pads page numbers to equal width, so name order is page order: "-02.png" comes
    // before "-10.png".
    const QStringList names =
        QDir(prefix.absolutePath()).entryList({prefix.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        pages.append(QDir(prefix.absolutePath()).filePath(name));
    return pages;
}

QStringList scan(const QStringList& imagePaths)
{
    if (imagePaths.isEmpty())
        return {};
    const QString output =
        run(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--quiet"), QStringLiteral("--raw")} + imagePaths);
    // One value per line; skipping empty parts drops the piece after the last newline.
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString reviewDir()
{
    if (qgetenv("VARNEK_SCREENSHOTS") != "1")
        return {};
    // The test programs live in <build dir>/tests.
    const QDir directory(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")));
    if (!directory.mkpath(QStringLiteral(".")))
        return {};
    return directory.path();
}

} // namespace pdfTools
