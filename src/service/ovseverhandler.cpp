/*
 * Talks to the service through one QNetworkAccessManager: each request is a compact JSON params
 * object with the clock's ts, signed by an uppercase hex MD5 of params plus salt, and posted as a
 * form body. Replies are matched to their kind by URL path, size-checked and parsed. Each ends in
 * sigAIApiReply, preceded by sigAICountValue for a successful count; list replies fill apiMap,
 * keyed by mode.
 */
#include "service/ovseverhandler.h"

#include "core/endpoints.h"
#include "core/logging.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QUrl>

namespace {

// Shared with the service; it only ever travels inside the signature.
const char SigningSalt[] = "t4Qe&8r#MvZkLpXw";

// Only list entries whose platform field equals this value are stored.
const char PlatformTencent[] = "tencent";

} // namespace

OvSeverHandler::OvSeverHandler(QObject* parent)
    : QObject(parent)
    , manager(new QNetworkAccessManager(this))
    , serviceBaseUrl(Endpoints::serviceBaseUrl())
    , signingSalt(QString::fromLatin1(SigningSalt))
    , clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
    qRegisterMetaType<OvSeverHandler::OvApiType>("OvSeverHandler::OvApiType");
    qRegisterMetaType<QList<QSslError>>("QList<QSslError>");
    // Every reply of this manager, whatever request made it, ends in onReplyFinished.
    connect(manager, &QNetworkAccessManager::finished, this, &OvSeverHandler::onReplyFinished);
    connect(manager, &QNetworkAccessManager::sslErrors, this, &OvSeverHandler::sslErrors);
}

OvSeverHandler::~OvSeverHandler() = default;

void OvSeverHandler::requestApiList()
{
    QJsonObject params;
    // ts is seconds since the epoch from clock, which tests can pin; otherwise the signed text
    // changes each second.
    params.insert(QStringLiteral("ts"), clock());
    post(API_LIST, params);
}

void OvSeverHandler::addCount(const QString& deviceSn)
{
    if (refuseWithoutSerial(API_ADD_COUNT, deviceSn))
        return;
    QJsonObject params;
    params.insert(QStringLiteral("deviceSn"), deviceSn);
    params.insert(QStringLiteral("ts"), clock());
    post(API_ADD_COUNT, params);
}

void OvSeverHandler::getCount(const QString& deviceSn)
{
    if (refuseWithoutSerial(API_GET_COUNT, deviceSn))
        return;
    QJsonObject params;
    params.insert(QStringLiteral("deviceSn"), deviceSn);
    params.insert(QStringLiteral("ts"), clock());
    post(API_GET_COUNT, params);
}

// A count belongs to a keyboard: without its serial number nothing is asked or reported.
bool OvSeverHandler::refuseWithoutSerial(OvApiType type, const QString& deviceSn)
{
    // Whitespace-only serials count as missing; nothing is posted then and no signal is emitted.
    if (!deviceSn.trimmed().isEmpty())
        return false;
    qCWarning(lcService) << "No request of type" << type << "without a keyboard's serial number";
    return true;
}

QVariantMap OvSeverHandler::apiInfo(int mode)
{
    // An unknown mode gives an empty map, which also asks the service for the list again; the
    // empty map is still what is returned now.
    const QVariantMap info = storedApiInfo(mode);
    if (info.isEmpty())
        requestApiList();
    return info;
}

QVariantMap OvSeverHandler::storedApiInfo(int mode) const
{
    return apiMap.value(mode).toMap();
}

int OvSeverHandler::modeIndex(bool deepThink, bool onlineSearch)
{
    // Deep thinking with online search gives 1 + 2 = 3; neither gives 0.
    return (deepThink ? 1 : 0) + (onlineSearch ? 2 : 0);
}

void OvSeverHandler::setClock(std::function<qint64()> clock)
{
    this->clock = std::move(clock);
}

// The service reads the params text exactly as sent and checks the signature over those
// bytes, so the body is deliberately not percent-encoded.
void OvSeverHandler::post(OvApiType type, const QJsonObject& params)
{
    // Compact JSON; the same bytes are both sent and hashed, so they must not change between the
    // two.
    const QByteArray paramsText = QJsonDocument(params).toJson(QJsonDocument::Compact);
    // For example, params={"deviceSn":"X","ts":100}&salt= followed by 32 uppercase hex digits;
    // QJsonObject writes its keys sorted.
    const QByteArray body = QByteArrayLiteral("params=") + paramsText + QByteArrayLiteral("&salt=")
        + signature(paramsText);
    QNetworkRequest request(QUrl(serviceBaseUrl + pathOf(type)));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    // A request that stalls must end: Qt keeps only six connections per host, and six stalled
    // requests would leave every later one waiting for ever.
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = manager->post(request, body);
    // The service's answers are a few kilobytes; a huge body is cut off, not held in memory.
    const auto limit = [reply] {
        // A missing Content-Length converts to 0, so only the bytes already buffered are checked
        // then.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > MaxReplyBytes || reply->bytesAvailable() > MaxReplyBytes) {
            // Marked before the abort so that onReplyFinished can tell a cut-off body from a
            // network error.
            reply->setProperty(TooLargeProperty, true);
            reply->abort();
        }
    };
    // The reply is the connection context, so the lambda is disconnected when the reply is
    // destroyed; it runs when the headers arrive and on every new chunk.
    connect(reply, &QNetworkReply::metaDataChanged, reply, limit);
    connect(reply, &QNetworkReply::readyRead, reply, limit);
}

void OvSeverHandler::setTransferTimeout(int milliseconds)
{
    // Applies to requests posted afterwards; requests already sent keep their timeout.
    transferTimeoutMs = milliseconds;
}

QByteArray OvSeverHandler::signature(const QByteArray& paramsText) const
{
    // MD5 over the params text followed by the salt's UTF-8 bytes, as 32 uppercase hex characters.
    return QCryptographicHash::hash(paramsText + signingSalt.toUtf8(), QCryptographicHash::Md5)
        .toHex()
        .toUpper();
}

void OvSeverHandler::onReplyFinished(QNetworkReply* reply)
{
    // The kind is read from the URL path because the manager's signal carries no request kind.
    const OvApiType type = typeOfUrl(reply->url().toString());
    // deleteLater defers the deletion, so the reply stays usable for the rest of this slot.
    reply->deleteLater();
    if (reply->property(TooLargeProperty).toBool()) {
        qCWarning(lcService) << "Service reply larger than" << MaxReplyBytes << "bytes, dropped";
        emit sigAIApiReply(type, false, tr("msg error"));
        return;
    }
    // This includes a transfer timeout and a failure from SSL errors.
    if (reply->error() != QNetworkReply::NoError) {
        emit sigAIApiReply(type, false, tr("Network connection error"));
        qCDebug(lcService) << "Request failed for" << reply->errorString();
        return;
    }
    handleReplyBody(type, reply->readAll());
}

void OvSeverHandler::handleReplyBody(OvApiType type, const QByteArray& body)
{
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // A bare array or scalar is no answer of the service; reading it as an object would turn
    // it into an empty success (a count of 0 of 0).
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        emit sigAIApiReply(type, false, tr("msg error"));
        return;
    }
    const QJsonObject root = document.object();
    // A missing or non-integer code becomes 0, which the handlers read as success.
    const int code = root.value(QStringLiteral("code")).toInt(0);
    const QString msg = root.value(QStringLiteral("msg")).toString();
    // data stays a QJsonValue; each handler converts it, and a value of the wrong kind becomes an
    // empty object or array.
    const QJsonValue data = root.value(QStringLiteral("data"));
    switch (type) {
    case API_ADD_COUNT:
    case API_GET_COUNT:
        handleCountReply(type, code, msg, data.toObject());
        break;
    case API_LIST:
        handleListReply(type, code, msg, data.toArray());
        break;
    case API_NONE:
        break;
    }
}

void OvSeverHandler::sslErrors(QNetworkReply*, QList<QSslError> errors)
{
    QStringList texts;
    for (const QSslError& error : errors)
        texts << error.errorString();
    // Never ignored: the reply then fails and is reported as a connection error.
    qCDebug(lcService) << "errorString:" << texts.join(QLatin1Char('\n'));
}

void OvSeverHandler::handleCountReply(OvApiType type, int code, const QString& msg,
                                      const QJsonObject& data)
{
    // A nonzero code reports failure with the service's own msg and emits no count.
    if (code != 0) {
        emit sigAIApiReply(type, false, msg);
        return;
    }
    // Missing fields read as 0, so a success without data reports 0 of 0.
    const int maxCount = data.value(QStringLiteral("maxCount")).toInt(0);
    const int usedCount = data.value(QStringLiteral("usedCount")).toInt(0);
    qCDebug(lcService) << "已使用次数为" << usedCount << "总次数为" << maxCount;
    // The count signal comes before the success reply.
    emit sigAICountValue(usedCount, maxCount);
    emit sigAIApiReply(type, true, msg);
}

void OvSeverHandler::handleListReply(OvApiType type, int code, const QString& msg,
                                     const QJsonArray& data)
{
    if (code != 0) {
        emit sigAIApiReply(type, false, msg);
        return;
    }
    for (const QJsonValue& category : data) {
        const QJsonArray entries = category.toObject().value(QStringLiteral("apiList")).toArray();
        for (const QJsonValue& value : entries) {
            const QJsonObject entry = value.toObject();
            if (entry.value(QStringLiteral("platform")).toString()
                != QLatin1String(PlatformTencent))
                continue;
            const QVariantMap info = apiInfoFromEntry(entry);
            // Records with the same deepThink and onlineSearch flags share a key, so the later one
            // wins; records are never removed, so each reply adds to the earlier ones.
            apiMap.insert(modeIndex(info.value(QStringLiteral("deepThink")).toBool(),
                                    info.value(QStringLiteral("onlineSearch")).toBool()),
                          info);
        }
    }
    // Failure is reported only when no record is stored at all, counting those from earlier
    // replies.
    if (apiMap.isEmpty())
        emit sigAIApiReply(API_LIST, false, QStringLiteral("API Data error"));
    else
        emit sigAIApiReply(API_LIST, true, msg);
}

OvSeverHandler::OvApiType OvSeverHandler::typeOfUrl(const QString& url)
{
    // API_NONE is left out because its path is empty and every URL would contain it.
    for (OvApiType type : {API_LIST, API_ADD_COUNT, API_GET_COUNT}) {
        if (url.contains(pathOf(type)))
            return type;
    }
    return API_NONE;
}

QString OvSeverHandler::pathOf(OvApiType type)
{
    switch (type) {
    case API_LIST:
        return QStringLiteral("/v1/ai/api/list");
    case API_ADD_COUNT:
        return QStringLiteral("/v1/ai/api/addCount");
    case API_GET_COUNT:
        return QStringLiteral("/v1/ai/api/getCount");
    case API_NONE:
        break;
    }
    return {};
}

QVariantMap OvSeverHandler::apiInfoFromEntry(const QJsonObject& entry)
{
    QStringList models;
    for (const QJsonValue& model : entry.value(QStringLiteral("model")).toArray())
        models << model.toVariant().toString();
    QVariantMap info;
    info.insert(QStringLiteral("platform"), entry.value(QStringLiteral("platform")).toString());
    info.insert(QStringLiteral("apiKey"), entry.value(QStringLiteral("apiKey")).toString());
    info.insert(QStringLiteral("apiUrl"), entry.value(QStringLiteral("apiUrl")).toString());
    info.insert(QStringLiteral("model"), models);
    for (const char* flag : {"free", "deepThink", "onlineSearch"})
        info.insert(QLatin1String(flag), entry.value(QLatin1String(flag)).toBool(false));
    return info;
}
