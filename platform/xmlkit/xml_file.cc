#include "platform/xmlkit/xml_file.h"

#include <sstream>

#include "platform/sysapi/files.h"

namespace xmlkit {

void NewDocument(pugi::xml_document* doc, const char* encoding) {
  doc->reset();
  pugi::xml_node decl = doc->append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = encoding;
}

bool LoadFile(const std::string& path, pugi::xml_document* doc) {
  doc->reset();
  std::string bytes;
  if (!sysapi::ReadFileToString(path, &bytes))
    return false;
  const pugi::xml_parse_result result =
      doc->load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_declaration,
                       pugi::encoding_utf8);
  if (!result) {
    doc->reset();
    return false;
  }
  return true;
}

std::string ToText(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
  // The declaration node (if any) is written by format_default itself; the
  // flag above only stops pugixml from inventing one.
  return out.str();
}

bool SaveFile(const pugi::xml_document& doc, const std::string& path, int mode) {
  sysapi::AtomicWriteOptions options;
  options.mode = mode;
  return sysapi::WriteFileAtomically(path, ToText(doc), options);
}

}  // namespace xmlkit
