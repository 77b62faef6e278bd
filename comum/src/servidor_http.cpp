#include "comum/servidor_http.hpp"


#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "comum/sistema/socket_de_escuta.hpp"

namespace estudix::http {

namespace {

// The library's own pool has a fixed number of workers, and a worker stays with its connection while the
// client keeps it open: eight idle connections were enough to stall every request. Here each connection
// gets a thread that lives as long as it does; only the number at once is bounded.
class ThreadPorConexao : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> tarefa) override {
    {
      std::unique_lock trava(mutex_);
      mudou_.wait(trava, [this] { return ativas_ < kMaximoConexoes; });
      ++ativas_;
    }
    try {
      std::thread([this, tarefa = std::move(tarefa)]() mutable {
        tarefa();
        tarefa = nullptr;
        terminou();
      }).detach();
    } catch (const std::system_error&) {
      // The system would not give another thread: serve this connection here rather than drop it.
      tarefa();
      terminou();
    }
  }

  // Waits for the connections still being served, as the library expects before it frees the queue.
  void shutdown() override {
    std::unique_lock trava(mutex_);
    mudou_.wait(trava, [this] { return ativas_ == 0; });
  }

 private:
  void terminou() {
    std::lock_guard trava(mutex_);
    --ativas_;
    mudou_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable mudou_;
  std::size_t ativas_ = 0;
};

}  // namespace

void prepararServidor(httplib::Server& servidor) {
  servidor.new_task_queue = [] { return new ThreadPorConexao; };
  servidor.set_tcp_nodelay(true);  // accepted sockets inherit it from the listening one
}

int abrirPorta(httplib::Server& servidor, const std::string& endereco, int porta) {
  auto escuta = std::make_shared<int>(-1);
  // Replaces the library's default, which adds SO_REUSEPORT and so lets two servers share one port.
  servidor.set_socket_options([escuta](socket_t socket) {
    sistema::prepararSocketDeEscuta(static_cast<std::intptr_t>(socket));
    *escuta = socket;
  });
  errno = 0;
  int aberta = porta == 0 ? servidor.bind_to_any_port(endereco)
                          : (servidor.bind_to_port(endereco, porta) ? porta : -1);
  const int causa = errno;
  const std::string onde = endereco + ":" + std::to_string(porta);
  if (aberta <= 0) {
    if (causa == EADDRINUSE)
      throw PortaEmUso("não foi possível ouvir em " + onde + ": a porta já está em uso por outro programa");
    throw std::runtime_error("não foi possível ouvir em " + onde +
                             (causa != 0 ? ": " + std::string(std::strerror(causa)) : std::string()));
  }
  // The library listens with a backlog of 5; listening again on the same socket only raises it.
  ::listen(*escuta, SOMAXCONN);
  return aberta;
}

}  // namespace estudix::http
