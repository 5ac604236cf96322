/*
 * Picks a syntax definition for the language name of a code fence and attaches a highlighter for
 * it to a document. The name is lowercased and passed through a fixed alias table. It is then
 * looked up among the definitions by lowercase name, and failing that as the extension of a
 * made-up file name. The repository and the name index are each built once per process, on first
 * use.
 */
#include "chat/answerview/codehighlighting.h"

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/SyntaxHighlighter>
#include <KSyntaxHighlighting/Theme>

#include <QHash>
#include <QTextDocument>

namespace {

using KSyntaxHighlighting::Definition;
using KSyntaxHighlighting::Repository;

// Loading the definitions' index costs some milliseconds: once per process, on first use.
Repository& repository()
{
    static Repository instance;
    return instance;
}

// Names that answers use for languages whose definition is named otherwise.
QString alias(const QString& language)
{
    // Keys are compared with the lowercased name, so they must be lowercase. An empty value marks
    // a plain-text fence: definitionFor returns an invalid definition for it, so attach adds
    // nothing. For example, "TXT" becomes "txt", which maps to empty.
    static const QHash<QString, QString> aliases {
        {QStringLiteral("shell"), QStringLiteral("bash")},
        {QStringLiteral("console"), QStringLiteral("bash")},
        {QStringLiteral("zsh"), QStringLiteral("zsh")},
        {QStringLiteral("golang"), QStringLiteral("go")},
        {QStringLiteral("csharp"), QStringLiteral("c#")},
        {QStringLiteral("objc"), QStringLiteral("objective-c")},
        {QStringLiteral("objectivec"), QStringLiteral("objective-c")},
        {QStringLiteral("vue"), QStringLiteral("html")},
        {QStringLiteral("jsx"), QStringLiteral("javascript react (jsx)")},
        {QStringLiteral("tsx"), QStringLiteral("typescript react (tsx)")},
        {QStringLiteral("dockerfile"), QStringLiteral("dockerfile")},
        {QStringLiteral("ps"), QStringLiteral("powershell")},
        {QStringLiteral("ps1"), QStringLiteral("powershell")},
        {QStringLiteral("bat"), QStringLiteral("batch")},
        {QStringLiteral("cmd"), QStringLiteral("batch")},
        {QStringLiteral("plaintext"), QString()},
        {QStringLiteral("text"), QString()},
        {QStringLiteral("txt"), QString()},
    };
    const QString name = language.toLower();
    // A name without an alias passes through lowercased, so "Python" becomes "python".
    return aliases.value(name, name);
}

Definition definitionFor(const QString& language)
{
    // The index is filled once, from the definitions the repository holds on first use, keyed by
    // lowercase name.
    static QHash<QString, Definition> byLowerName = [] {
        QHash<QString, Definition> names;
        for (const Definition& definition : repository().definitions())
            names.insert(definition.name().toLower(), definition);
        return names;
    }();
    const QString name = alias(language);
    if (name.isEmpty())
        return Definition();
    const Definition named = byLowerName.value(name);
    if (named.isValid())
        return named;
    // The extension fallback: "py" is looked up as the file name "code.py". A name that no
    // definition's file patterns take gives an invalid definition.
    return repository().definitionForFileName(QStringLiteral("code.") + name);
}

} // namespace

void CodeHighlighting::attach(QTextDocument* document, const QString& language, bool dark)
{
    const Definition definition = definitionFor(language);
    if (!definition.isValid())
        return;
    // The highlighter is parented to document, so it lives exactly as long as the document does.
    auto* highlighter = new KSyntaxHighlighting::SyntaxHighlighter(document);
    highlighter->setTheme(
        repository().theme(dark ? QStringLiteral("GitHub Dark") : QStringLiteral("GitHub Light")));
    highlighter->setDefinition(definition);
}

bool CodeHighlighting::knows(const QString& language)
{
    return definitionFor(language).isValid();
}
