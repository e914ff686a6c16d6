// A small well-formedness checker for the XML the tools write, which also hands back the elements.

#include "tools/xml_check.h"

#include <cctype>
#include <sstream>

namespace pentad::test {

namespace {

// Checks the text in one forward pass of a recursive-descent parser. The functions share one
// cursor, and elements go into a flat list as their start tags are read, so a parent stands before
// its children. A start tag leads into its content, which leads back for a child, so nesting costs
// call depth. Bad input throws nothing: the first failure is noted and the cursor jumps to the end
// of the text, where the loops run out. The class search works on the finished list alone.
bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

class Parser {
public:
    explicit Parser(const std::string& input) : s(input) { }

    XmlDocument Parse() {
        if (Starts("<?xml"))
            Skip("?>");
        Misc();
        if (pos >= s.size() || s[pos] != '<')
            Fail("no root element");
        else
            Element(-1);
        Misc();
        if (doc.error.empty() && pos != s.size())
            Fail("content after the root element");
        return doc;
    }

private:
    // Near the end of the text compare takes only the characters left, so a cut-off prefix is
    // unequal and nothing is read past the end.
    bool Starts(const char* prefix) const {
        return s.compare(pos, std::char_traits<char>::length(prefix), prefix) == 0;
    }

    void Fail(const std::string& what) {
        // Only the first failure is kept, with its position taken before the cursor moves; callers
        // up the chain can then fail again without hiding the cause.
        if (doc.error.empty())
            doc.error = what + " at byte " + std::to_string(pos);
        pos = s.size();
    }

    // Moves past `end`, which must come.
    void Skip(const char* end) {
        const size_t found = s.find(end, pos);
        if (found == std::string::npos)
            return Fail(std::string("missing ") + end);
        pos = found + std::char_traits<char>::length(end);
    }

    void Spaces() {
        while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos])))
            ++pos;
    }

    // Comments, processing instructions and white space, as allowed around the root.
    void Misc() {
        for (;;) {
            Spaces();
            if (Starts("<!--"))
                Comment();
            else if (Starts("<?"))
                Skip("?>");
            else
                return;
        }
    }

    void Comment() {
        // Past the opening mark first, so that its own dashes cannot serve as the closing ones.
        pos += 4;
        const size_t end = s.find("--", pos);
        // The first double dash has to be the closing one, so a comment with two dashes in its
        // middle is refused.
        if (end == std::string::npos || s.compare(end, 3, "-->") != 0)
            return Fail("bad comment");
        pos = end + 3;
    }

    std::string Name() {
        const size_t start = pos;
        if (pos < s.size() && IsNameStart(s[pos]))
            while (pos < s.size() && IsNameChar(s[pos]))
                ++pos;
        if (pos == start)
            Fail("name expected");
        return s.substr(start, pos - start);
    }

    // Character data up to `stop`, with its references resolved.
    std::string Chars(char stop) {
        std::string out;
        while (pos < s.size() && s[pos] != stop) {
            // Reached only for attribute values: in element text '<' is the stop character and
            // ends the loop before this.
            if (s[pos] == '<')
                return Fail("'<' in character data"), out;
            if (s[pos] != '&') {
                out += s[pos++];
                continue;
            }
            const size_t end = s.find(';', pos);
            if (end == std::string::npos)
                return Fail("unterminated reference"), out;
            const std::string                        ref   = s.substr(pos + 1, end - pos - 1);
            static const std::map<std::string, char> NAMED = {
                {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
            // Decimal references come out as one '?', whatever their number; hexadecimal ones fail
            // the digit test and are refused.
            if (NAMED.count(ref))
                out += NAMED.at(ref);
            else if (ref.size() > 1 && ref[0] == '#'
                     && ref.find_first_not_of("0123456789", 1) == std::string::npos)
                out += '?';  // a character reference; its code point is not needed here
            else
                return Fail("unknown reference &" + ref + ";"), out;
            pos = end + 1;
        }
        return out;
    }

    void Element(int parent) {
        ++pos;  // '<'
        XmlElement element{Name(), {}, {}, parent};
        // An index, not a reference: children are appended to the same vector, which may move its
        // elements.
        const int  index = int(doc.elements.size());
        doc.elements.push_back(element);
        for (;;) {
            // Remembered to tell whether white space came: in a="1"b="2" the cursor still stands
            // where the first value ended, and the tag is refused.
            const size_t before = pos;
            Spaces();
            if (pos >= s.size())
                return Fail("unterminated tag");
            if (Starts("/>")) {
                pos += 2;
                return;
            }
            if (s[pos] == '>')
                break;
            if (pos == before)
                return Fail("space expected between attributes");
            const std::string attribute = Name();
            Spaces();
            if (pos >= s.size() || s[pos] != '=')
                return Fail("'=' expected");
            ++pos;
            Spaces();
            if (pos >= s.size() || (s[pos] != '"' && s[pos] != '\''))
                return Fail("quoted value expected");
            const char  quote = s[pos++];
            std::string value = Chars(quote);
            if (pos >= s.size())
                return Fail("unterminated value");
            ++pos;
            if (!doc.elements[index].attributes.emplace(attribute, value).second)
                return Fail("attribute " + attribute + " twice");
        }
        ++pos;  // '>'
        Content(index);
    }

    // Up to and including the end tag of element `index`.
    void Content(int index) {
        while (pos < s.size()) {
            if (Starts("</")) {
                pos += 2;
                const std::string name = Name();
                Spaces();
                if (name != doc.elements[index].name || pos >= s.size() || s[pos] != '>')
                    return Fail("end tag </" + name + "> does not close <"
                                + doc.elements[index].name + ">");
                ++pos;
                return;
            }
            if (Starts("<!--"))
                Comment();
            else if (Starts("<?"))
                Skip("?>");
            else if (Starts("<![CDATA[")) {
                const size_t start = pos + 9;
                Skip("]]>");
                // Skip has left the cursor behind the three closing characters: with the section
                // at 0 and ab inside, start is 9, the cursor 14, and the length 14 - 3 - 9 = 2.
                doc.elements[index].text += s.substr(start, pos - 3 - start);
            } else if (s[pos] == '<')
                Element(index);
            else
                doc.elements[index].text += Chars('<');
        }
        // Reached when the text runs out, also after a failure deeper down, whose message then
        // stands.
        Fail("missing end tag of <" + doc.elements[index].name + ">");
    }

    const std::string& s;
    // Stays at or below s.size(), which compare and substr need: they throw beyond it.
    size_t             pos = 0;
    XmlDocument        doc;
};

}  // namespace

XmlDocument ParseXml(const std::string& text) { return Parser(text).Parse(); }

// The pointers lead into doc.elements, so they hold only while the document lives and its list is
// unchanged. Words are split at white space and compared whole: cell is not found in cells.
std::vector<const XmlElement*> ElementsOfClass(
    const XmlDocument& doc, const std::string& className) {
    std::vector<const XmlElement*> found;
    for (const XmlElement& element : doc.elements) {
        const auto it = element.attributes.find("class");
        if (it == element.attributes.end())
            continue;
        std::istringstream words(it->second);
        for (std::string word; words >> word;)
            if (word == className) {
                // One hit is enough; without the break an element naming the class twice would be
                // listed twice.
                found.push_back(&element);
                break;
            }
    }
    return found;
}

}  // namespace pentad::test
