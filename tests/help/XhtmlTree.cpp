#include "XhtmlTree.h"

#include <QXmlStreamReader>

namespace tovrin::test {

namespace {

void AppendText(const XNode& node, QString& out) {
    if (!node.IsElement()) out += node.text;
    for (const XNode& child : node.children) AppendText(child, out);
}

}  // namespace

bool XNode::HasClass(const QString& cls) const {
    return Attr(QStringLiteral("class")).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(cls);
}

QString XNode::Text() const {
    QString out;
    AppendText(*this, out);
    return out.simplified();
}

const XNode* XNode::FirstChildElement() const {
    for (const XNode& child : children)
        if (child.IsElement()) return &child;
    return nullptr;
}

bool ParseXhtml(const QString& markup, XNode& root, QString& error) {
    root = XNode();
    root.name = QStringLiteral("#document");
    std::vector<XNode*> open{&root};
    QXmlStreamReader xml(markup);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement: {
                XNode node;
                node.name = xml.name().toString();
                node.line = int(xml.lineNumber());
                for (const QXmlStreamAttribute& a : xml.attributes())
                    node.attrs.insert(a.name().toString(), a.value().toString());
                open.back()->children.push_back(std::move(node));
                open.push_back(&open.back()->children.back());
                break;
            }
            case QXmlStreamReader::EndElement:
                open.pop_back();
                break;
            case QXmlStreamReader::Characters: {
                XNode text;
                text.text = xml.text().toString();
                open.back()->children.push_back(std::move(text));
                break;
            }
            default:
                break;
        }
    }
    if (xml.hasError()) {
        error = QStringLiteral("line %1, column %2: %3")
                    .arg(xml.lineNumber())
                    .arg(xml.columnNumber())
                    .arg(xml.errorString());
        return false;
    }
    return true;
}

void ForEachElement(const XNode& root, const std::function<void(const XNode&)>& visit) {
    for (const XNode& child : root.children) {
        if (!child.IsElement()) continue;
        visit(child);
        ForEachElement(child, visit);
    }
}

}  // namespace tovrin::test
