#include "ManualContents.h"

#include <QFile>
#include <QXmlStreamReader>

namespace tovrin::app {

namespace {

QList<ContentsEntry> ReadList(QXmlStreamReader& xml);

// At the start of an <li>: its first link is the entry, a nested <ul> its children.
ContentsEntry ReadItem(QXmlStreamReader& xml) {
    ContentsEntry entry;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"a" && entry.href.isEmpty()) {
            entry.href = xml.attributes().value(QLatin1String("href")).toString();
            entry.title = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else if (xml.name() == u"ul") {
            entry.children = ReadList(xml);
        } else {
            xml.skipCurrentElement();
        }
    }
    return entry;
}

// At the start of a <ul>: one entry per <li> that holds a link.
QList<ContentsEntry> ReadList(QXmlStreamReader& xml) {
    QList<ContentsEntry> entries;
    while (xml.readNextStartElement()) {
        if (xml.name() != u"li") {
            xml.skipCurrentElement();
            continue;
        }
        ContentsEntry entry = ReadItem(xml);
        if (!entry.href.isEmpty()) entries.append(std::move(entry));
    }
    return entries;
}

}  // namespace

QList<ContentsEntry> ReadContents(const QString& indexHtml) {
    QXmlStreamReader xml(indexHtml);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"ul" &&
            xml.attributes().value(QLatin1String("class")).split(u' ').contains(u"contents")) {
            QList<ContentsEntry> entries = ReadList(xml);
            return xml.hasError() ? QList<ContentsEntry>() : entries;
        }
    }
    return {};
}

QUrl ManualUrl(const QString& page) {
    return QUrl(QString::fromLatin1(kManualContentsUrl)).resolved(QUrl(page));
}

bool IsManualPage(const QUrl& url) {
    if (url.scheme() != u"qrc") return false;
    const QString path = url.path();
    return path.startsWith(u"/manual/") && path.endsWith(u".html") &&
           QFile::exists(QLatin1Char(':') + path);
}

QUrl PageOf(const QUrl& url) { return url.adjusted(QUrl::RemoveFragment); }

}  // namespace tovrin::app
