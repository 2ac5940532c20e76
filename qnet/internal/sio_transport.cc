// Compiled as C++17: WebSocket++ 0.8 does not build as C++20.
#include "qnet/internal/sio_transport.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>
#include <websocketpp/config/asio_no_tls_client.hpp>

namespace sioclient {
namespace {

// Short close and shutdown bounds: a closing connection must not hold the
// client's shutdown for long.
template <typename Base, typename Socket>
struct ShortCloseConfig : public Base {
  typedef ShortCloseConfig type;
  typedef Base base;
  static const long timeout_open_handshake = 10000;
  static const long timeout_close_handshake = 1000;
  struct transport_config : public base::transport_config {
    typedef typename base::concurrency_type concurrency_type;
    typedef typename base::alog_type alog_type;
    typedef typename base::elog_type elog_type;
    typedef typename base::request_type request_type;
    typedef typename base::response_type response_type;
    typedef Socket socket_type;
    static const long timeout_socket_shutdown = 1000;
  };
  typedef websocketpp::transport::asio::endpoint<transport_config> transport_type;
};

using PlainConfig = ShortCloseConfig<websocketpp::config::asio_client,
                                     websocketpp::transport::asio::basic_socket::endpoint>;
using TlsConfig = ShortCloseConfig<websocketpp::config::asio_tls_client,
                                   websocketpp::transport::asio::tls_socket::endpoint>;

using PlainEndpoint = websocketpp::client<PlainConfig>;
using TlsEndpoint = websocketpp::client<TlsConfig>;

// What the handlers of every connection share with the transport.
struct Shared {
  Transport::Delegate* delegate = nullptr;  // Null once the transport is gone.
  int generation = 0;                       // Of the connection events are reported for.
  int live = 0;
};

class WsTransport : public Transport {
 public:
  WsTransport(boost::asio::io_context* io, const Settings& settings, Delegate* delegate)
      : settings_(settings), shared_(std::make_shared<Shared>()) {
    shared_->delegate = delegate;
    plain_.clear_access_channels(websocketpp::log::alevel::all);
    plain_.clear_error_channels(websocketpp::log::elevel::all);
    tls_.clear_access_channels(websocketpp::log::alevel::all);
    tls_.clear_error_channels(websocketpp::log::elevel::all);
    plain_.init_asio(io);
    tls_.init_asio(io);
    plain_.set_max_message_size(settings.max_message_bytes);
    tls_.set_max_message_size(settings.max_message_bytes);
    tls_.set_tls_init_handler([this](websocketpp::connection_hdl) { return MakeTlsContext(); });
  }

  ~WsTransport() override { shared_->delegate = nullptr; }

  void Open(const std::string& uri,
            const std::string& verify_host,
            const std::map<std::string, std::string>& headers) override {
    Close();
    verify_host_ = verify_host;
    if (uri.rfind("wss://", 0) == 0)
      OpenOn(&tls_, uri, headers, true);
    else
      OpenOn(&plain_, uri, headers, false);
  }

  bool SendText(const std::string& text, std::string* error) override {
    if (!open_) {
      *error = "not connected";
      return false;
    }
    websocketpp::lib::error_code ec;
    if (tls_current_)
      tls_.send(current_, text, websocketpp::frame::opcode::text, ec);
    else
      plain_.send(current_, text, websocketpp::frame::opcode::text, ec);
    if (ec) {
      *error = ec.message();
      return false;
    }
    return true;
  }

  void Close() override {
    ++shared_->generation;  // The old connection reports nothing more.
    if (current_.expired())
      return;
    websocketpp::lib::error_code ec;
    if (tls_current_)
      tls_.close(current_, websocketpp::close::status::normal, "", ec);
    else
      plain_.close(current_, websocketpp::close::status::normal, "", ec);
    current_.reset();
    open_ = false;
  }

  int LiveConnections() const override { return shared_->live; }

 private:
  std::shared_ptr<boost::asio::ssl::context> MakeTlsContext() {
    namespace ssl = boost::asio::ssl;
    auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
    boost::system::error_code ec;
    ctx->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                         ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1,
                     ec);
    ctx->set_default_verify_paths(ec);
    if (!settings_.ca_file.empty())
      ctx->load_verify_file(settings_.ca_file, ec);
    ctx->set_verify_mode(ssl::verify_peer, ec);
    ctx->set_verify_callback(ssl::host_name_verification(verify_host_), ec);
    return ctx;
  }

  template <typename Endpoint>
  void OpenOn(Endpoint* ep,
              const std::string& uri,
              const std::map<std::string, std::string>& headers,
              bool tls) {
    websocketpp::lib::error_code ec;
    auto con = ep->get_connection(uri, ec);
    if (ec) {
      shared_->delegate->OnTransportFailed("bad address: " + ec.message(), 0);
      return;
    }
    for (const auto& [name, value] : headers)
      con->append_header(name, value);
    const int generation = shared_->generation;
    std::shared_ptr<Shared> shared = shared_;
    bool* open = &open_;
    con->set_open_handler([shared, generation, open](websocketpp::connection_hdl) {
      if (shared->delegate == nullptr || shared->generation != generation)
        return;
      *open = true;
      shared->delegate->OnTransportOpen();
    });
    con->set_message_handler(
        [shared, generation](websocketpp::connection_hdl, typename Endpoint::message_ptr msg) {
          if (shared->delegate == nullptr || shared->generation != generation)
            return;
          if (msg->get_opcode() == websocketpp::frame::opcode::text)
            shared->delegate->OnTransportText(msg->get_payload());
          else
            shared->delegate->OnTransportBinary(msg->get_payload().size());
        });
    con->set_close_handler([shared, generation, open, ep](websocketpp::connection_hdl hdl) {
      --shared->live;
      if (shared->delegate == nullptr || shared->generation != generation)
        return;
      ++shared->generation;
      *open = false;
      std::string detail = "closed";
      websocketpp::lib::error_code ec;
      auto c = ep->get_con_from_hdl(hdl, ec);
      if (!ec) {
        detail = "remote close code " + std::to_string(c->get_remote_close_code());
        if (c->get_ec())
          detail += ", " + c->get_ec().message();
      }
      shared->delegate->OnTransportClosed(detail);
    });
    con->set_fail_handler([shared, generation, open, ep](websocketpp::connection_hdl hdl) {
      --shared->live;
      if (shared->delegate == nullptr || shared->generation != generation)
        return;
      ++shared->generation;
      *open = false;
      std::string detail = "failed";
      int status = 0;
      websocketpp::lib::error_code ec;
      auto c = ep->get_con_from_hdl(hdl, ec);
      if (!ec) {
        detail = c->get_ec().message();
        status = static_cast<int>(c->get_response().get_status_code());
        if (status != 0)
          detail += ", HTTP status " + std::to_string(status);
      }
      shared->delegate->OnTransportFailed(detail, status);
    });
    ++shared_->live;
    current_ = con->get_handle();
    tls_current_ = tls;
    open_ = false;
    ep->connect(con);
  }

  Settings settings_;
  std::shared_ptr<Shared> shared_;
  std::string verify_host_;
  PlainEndpoint plain_;
  TlsEndpoint tls_;
  websocketpp::connection_hdl current_;
  bool tls_current_ = false;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<Transport> MakeTransport(boost::asio::io_context* io,
                                         const Transport::Settings& settings,
                                         Transport::Delegate* delegate) {
  return std::make_unique<WsTransport>(io, settings, delegate);
}

}  // namespace sioclient
