/*
 * Turns JSON text into a QJsonValue in two attempts. Qt's parser goes first; only when it refuses
 * does the text get its single quotes rewritten and go to jsoncpp, whose value tree is then copied
 * into Qt types. A refusal by the first parser is passed on as an empty optional, a refusal by the
 * second as a DecodeError, so callers of decode must be ready for the exception.
 */
#include "utils/JSONC.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <json/json.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace tolmaren::utils {

namespace {

// Qt's reader takes only an object or an array at the top and nothing after
// it. A text that opens with a bracket goes in as it stands; any other goes
// in as the one element of an array, which then holds one element exactly
// when the text is one JSON value.
bool opensWithBracket(const QString &text)
{
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        return c == u'{' || c == u'[';
    }
    // An empty or blank text ends here; wrapped, it yields an array of no elements, which
    // decodeStrict refuses.
    return false;
}

std::optional<QJsonValue> decodeStrict(const QString &text)
{
    QJsonParseError error;
    const bool bare = opensWithBracket(text);
    const QJsonDocument doc =
        QJsonDocument::fromJson((bare ? text : QStringLiteral("[") + text + QStringLiteral(" ]")).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (bare)
        return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    const QJsonArray wrapper = doc.array();
    // The text 1, 2 would parse as a wrapper of two elements, so the count has to be checked.
    if (!doc.isArray() || wrapper.size() != 1)
        return std::nullopt;
    return wrapper.at(0);
}

QString fromStd(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Copies recursively. The depth stays bounded because the parser has already applied
// NESTING_LIMIT.
QJsonValue toQt(const Json::Value &v)
{
    switch (v.type()) {
    case Json::nullValue:
        return QJsonValue(QJsonValue::Null);
    case Json::intValue:
        return QJsonValue(qint64(v.asInt64()));
    case Json::uintValue: {
        const Json::UInt64 u = v.asUInt64();
        // Values above the signed 64-bit maximum have no integer form in QJsonValue and become
        // doubles, which may round them.
        if (u <= Json::UInt64(std::numeric_limits<qint64>::max()))
            return QJsonValue(qint64(u));
        return QJsonValue(double(u));
    }
    case Json::realValue:
        return QJsonValue(v.asDouble());
    case Json::stringValue: {
        const char *begin = nullptr;
        const char *end = nullptr;
        // Reading by begin and end keeps a text whole when it contains a NUL character.
        v.getString(&begin, &end);
        return QJsonValue(QString::fromUtf8(begin, qsizetype(end - begin)));
    }
    case Json::booleanValue:
        return QJsonValue(v.asBool());
    case Json::arrayValue: {
        QJsonArray a;
        for (const Json::Value &e : v)
            a.append(toQt(e));
        return a;
    }
    case Json::objectValue: {
        QJsonObject o;
        for (auto it = v.begin(); it != v.end(); ++it)
            o.insert(fromStd(it.name()), toQt(*it));
        return o;
    }
    }
    return QJsonValue(QJsonValue::Null);
}

// jsoncpp's single-quote mode cuts a text at an inner '"' and refuses \',
// so single-quoted texts are rewritten as double-quoted ones first. Comments
// and double-quoted texts pass unchanged; an unterminated piece is copied
// through for the reader to refuse.
QByteArray doubleQuoted(const QByteArray &in)
{
    // Working on UTF-8 bytes is sound because quotes, backslashes and slashes never occur inside a
    // multi-byte character.
    QByteArray out;
    out.reserve(in.size() + 16);
    const qsizetype n = in.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = in[i];
        if (c == '"') {
            out += c;
            for (++i; i < n; ++i) {
                out += in[i];
                // An escaped character is copied together with its backslash, so that \" does not
                // end the text.
                if (in[i] == '\\' && i + 1 < n)
                    out += in[++i];
                else if (in[i] == '"') {
                    ++i;
                    break;
                }
            }
        } else if (c == '\'') {
            // For example, 'it\'s "x"' becomes "it's \"x\"": the escape before the apostrophe
            // goes, inner double quotes gain one, and other escapes stay as they are.
            out += '"';
            for (++i; i < n; ++i) {
                if (in[i] == '\\' && i + 1 < n) {
                    if (in[i + 1] != '\'')
                        out += '\\';
                    out += in[++i];
                } else if (in[i] == '"') {
                    out += "\\\"";
                } else if (in[i] == '\'') {
                    out += '"';
                    ++i;
                    break;
                } else {
                    out += in[i];
                }
            }
        } else if (c == '/' && i + 1 < n && in[i + 1] == '/') {
            // Comments are stepped over as a block, or the apostrophe in a comment such as //
            // don't would open a text.
            qsizetype stop = i;
            while (stop < n && in[stop] != '\n' && in[stop] != '\r')
                ++stop;
            out += in.mid(i, stop - i);
            i = stop;
        } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
            const qsizetype end = in.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += in.mid(i, stop - i);
            i = stop;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QJsonValue decodeLenient(const QString &text)
{
    Json::CharReaderBuilder builder;
    Json::Value &s = builder.settings_;
    s["allowComments"] = true;
    s["collectComments"] = false;
    s["allowTrailingCommas"] = true;
    s["allowSingleQuotes"] = false; // see doubleQuoted()
    s["allowSpecialFloats"] = true;
    // Lets a bare scalar stand at the top, as the strict path does.
    s["strictRoot"] = false;
    s["allowDroppedNullPlaceholders"] = false;
    s["allowNumericKeys"] = false;
    s["failIfExtra"] = true;
    // A repeated key is accepted, and its last value wins.
    s["rejectDupKeys"] = false;
    s["skipBom"] = true;
    s["stackLimit"] = JSONC::NESTING_LIMIT;

    const QByteArray utf8 = doubleQuoted(text.toUtf8());
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool ok = false;
    try {
        ok = reader->parse(utf8.constData(), utf8.constData() + utf8.size(), &root, &errors);
    } catch (const std::exception &e) {
        // The nesting limit is reported by an exception.
        errors = e.what();
    }
    // Both a plain parse failure and a caught exception arrive here with ok still false;
    // simplified() folds a multi-line message into one line.
    if (!ok)
        throw JSONC::DecodeError("JSON text does not decode: " + fromStd(errors).simplified().toStdString());
    return toQt(root);
}

} // namespace

QJsonValue JSONC::decode(const QString &text)
{
    // The condition tests whether a value is present, not what it is, so the texts null and false
    // count as decoded.
    if (std::optional<QJsonValue> v = decodeStrict(text))
        return *v;
    return decodeLenient(text);
}

} // namespace tolmaren::utils
