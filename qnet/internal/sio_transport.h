// The WebSocket under the push connection (WebSocket++ over the client's
// asio io_context): one connection at a time, in clear or over TLS with the
// server certificate verified against the host name or address.
//
// Network thread only: every method must be called, and every delegate
// method is called, on the thread that runs the io_context. The transport
// must be destroyed on that thread or after the io_context stopped; events
// of a connection that was closed or replaced are not reported.
//
// This header is also compiled as C++17 (WebSocket++ 0.8 is not C++20).
#ifndef QNET_INTERNAL_SIO_TRANSPORT_H_
#define QNET_INTERNAL_SIO_TRANSPORT_H_

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

namespace sioclient {

class Transport {
 public:
  class Delegate {
   public:
    // The WebSocket handshake completed.
    virtual void OnTransportOpen() = 0;
    virtual void OnTransportText(const std::string& text) = 0;
    virtual void OnTransportBinary(size_t size) = 0;
    // The open connection ended; |detail| says how (no secrets in it).
    virtual void OnTransportClosed(const std::string& detail) = 0;
    // The connection could not be opened. |http_status| is the server's
    // answer to the handshake, 0 when none came.
    virtual void OnTransportFailed(const std::string& detail, int http_status) = 0;

   protected:
    ~Delegate() = default;
  };

  struct Settings {
    std::string ca_file;  // Extra trusted authorities (PEM); may be empty.
    size_t max_message_bytes = 1000000;
  };

  virtual ~Transport() = default;

  // Opens |uri| ("ws://" or "wss://"), replacing any earlier connection,
  // which is closed without further events. |verify_host| is the name or
  // address the TLS certificate must match.
  virtual void Open(const std::string& uri,
                    const std::string& verify_host,
                    const std::map<std::string, std::string>& headers) = 0;
  // Queues a text frame; false (with |error|) when no connection is open.
  virtual bool SendText(const std::string& text, std::string* error) = 0;
  // Closes the connection with a normal close; no further events of it.
  virtual void Close() = 0;
  // Connections not yet fully shut down (closed ones finishing their close
  // handshake included).
  virtual int LiveConnections() const = 0;
};

// |delegate| is not owned and outlives the transport.
std::unique_ptr<Transport> MakeTransport(boost::asio::io_context* io,
                                         const Transport::Settings& settings,
                                         Transport::Delegate* delegate);

}  // namespace sioclient

#endif  // QNET_INTERNAL_SIO_TRANSPORT_H_
