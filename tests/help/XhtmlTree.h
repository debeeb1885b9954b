#pragma once
// A small element tree of a manual page, read strictly as XML, so the tests
// can walk every element, attribute and text of a page.

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace tovrin::test {

struct XNode {
    QString name;                    // element name; empty for a text node
    QHash<QString, QString> attrs;   // attribute name -> value
    QString text;                    // the characters of a text node
    int line = 0;                    // line of the start tag in the page
    std::vector<XNode> children;

    bool IsElement() const { return !name.isEmpty(); }
    QString Attr(const QString& key) const { return attrs.value(key); }
    bool HasClass(const QString& cls) const;
    // Every character of the element and its descendants, white space folded.
    QString Text() const;
    // The first child that is an element, or nullptr.
    const XNode* FirstChildElement() const;
};

// Parses `markup`; on malformed markup returns false with a message naming the
// line and column in `error`.
bool ParseXhtml(const QString& markup, XNode& root, QString& error);

// Calls `visit` for every element below `root`, in document order.
void ForEachElement(const XNode& root, const std::function<void(const XNode&)>& visit);

}  // namespace tovrin::test
