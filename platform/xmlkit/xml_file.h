// XML documents in files. A file is read as UTF-8 whatever its declaration
// says; a missing file and one that does not parse are both "absent". A
// document is written as UTF-8 without a byte-order mark, after the
// declaration given, and replaces its file whole (a crash leaves the old
// file or the new one) with the mode given.
//
// Stateless; any thread (one document is used by one thread at a time).
#ifndef PLATFORM_XMLKIT_XML_FILE_H_
#define PLATFORM_XMLKIT_XML_FILE_H_

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace xmlkit {

// A new document that starts with <?xml version="1.0" encoding="|encoding|"?>.
void NewDocument(pugi::xml_document* doc, const char* encoding = "UTF-8");

// Reads the native path |path| into |doc|. False (|doc| emptied) when the
// file is missing, unreadable or not well-formed.
bool LoadFile(const std::string& path, pugi::xml_document* doc);

// The document as UTF-8 text: the declaration and a line feed first.
std::string ToText(const pugi::xml_document& doc);

// Replaces the file at |path| with |doc|; |mode| < 0 keeps the old file's
// mode. False on failure, the old file unchanged.
bool SaveFile(const pugi::xml_document& doc, const std::string& path, int mode = -1);

}  // namespace xmlkit

#endif  // PLATFORM_XMLKIT_XML_FILE_H_
