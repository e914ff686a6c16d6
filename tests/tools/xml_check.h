#pragma once
// A small well-formedness checker for the XML the tools write, which also hands back the elements.

#include <map>
#include <string>
#include <vector>

namespace pentad::test {

struct XmlElement {
    std::string                        name;
    std::map<std::string, std::string> attributes;  // entity references resolved
    std::string                        text;        // the character data directly inside
    int                                parent;  // index in XmlDocument::elements, -1 for the root
};

struct XmlDocument {
    std::vector<XmlElement> elements;  // in document order
    std::string             error;     // empty when the document is well-formed
};

// Checks tags, nesting, attributes, references, comments, processing instructions and the single
// root; no DTD (the tools write none).
XmlDocument ParseXml(const std::string& text);

// The elements whose class attribute holds `className` among its words.
std::vector<const XmlElement*> ElementsOfClass(
    const XmlDocument& doc, const std::string& className);

}  // namespace pentad::test
