#ifndef INCLUDE_CEF_PARSER_H_
#define INCLUDE_CEF_PARSER_H_

#include <cstddef>

#include "include/cef_base.h"
#include "include/cef_values.h"

// Parses JSON text. A whole-number literal in int32 range becomes an int,
// every other number a double. Answers null on malformed input.
CefRefPtr<CefValue> CefParseJSON(const CefString& json_string, cef_json_parser_options_t options);
CefRefPtr<CefValue> CefParseJSON(const void* json,
                                 size_t json_size,
                                 cef_json_parser_options_t options);
// As CefParseJSON; on failure error_msg_out tells why.
CefRefPtr<CefValue> CefParseJSONAndReturnError(const CefString& json_string,
                                               cef_json_parser_options_t options,
                                               CefString& error_msg_out);
// Writes node as JSON; empty on an invalid value. Binary values are omitted
// with JSON_WRITER_OMIT_BINARY_VALUES and fail otherwise.
CefString CefWriteJSON(CefRefPtr<CefValue> node, cef_json_writer_options_t options);

#endif  // INCLUDE_CEF_PARSER_H_
