// The errors a request is answered with.
#pragma once
#include <string>

namespace unitc::lsp {

// JSON-RPC and protocol error codes.
enum ErrorCode {
  PARSE_ERROR = -32700,
  INVALID_REQUEST = -32600,
  METHOD_NOT_FOUND = -32601,
  INVALID_PARAMS = -32602,
  INTERNAL_ERROR = -32603,
  SERVER_NOT_INITIALIZED = -32002,
  REQUEST_FAILED = -32803,
};

// Thrown by a request's handler: the request is answered with this error.
struct RequestError {
  int code;
  std::string message;
};

}  // namespace unitc::lsp
