#include "servidor/portaria.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace estudix::vitrine {

namespace {

using Relogio = std::chrono::steady_clock;

constexpr std::size_t kBlocoLeitura = 16 * 1024;
constexpr std::string_view kFimCabecalho = "\r\n\r\n";
// A waiting thread wakes at least this often, so deadlines are kept within this much.
constexpr int kEsperaMaximaMs = 250;

struct Conexao {
  int fd = -1;
  std::uint64_t id = 0;  // how epoll names it: a closed connection's number never comes back
  // Bytes received and not yet read by a request, from `inicio` on; the end of a head was searched for up to
  // `procuradoAte`.
  std::string entrada;
  std::size_t inicio = 0;
  std::size_t procuradoAte = 0;
  std::size_t cabecalho = 0;
  std::string ipRemoto;
  std::string ipLocal;
  int portaRemota = 0;
  int portaLocal = 0;
  // While the connection waits for a head: when it is closed, and whether it is still idle (kept alive and
  // nothing of its next request received yet).
  Relogio::time_point prazo;
  bool ociosa = false;
  std::size_t requisicoesRestantes = 1;

  std::size_t pendentes() const { return entrada.size() - inicio; }

  // Size of the head that starts the buffer, once it has arrived whole (then kept in `cabecalho`), else 0.
  // Searches only what came since the last call.
  std::size_t procurarCabecalho() {
    if (cabecalho == 0) {
      const std::size_t de = procuradoAte >= 3 ? procuradoAte - 3 : 0;
      procuradoAte = entrada.size();
      const auto fim = entrada.find(kFimCabecalho, de);
      if (fim != std::string::npos) cabecalho = fim + kFimCabecalho.size();
    }
    return cabecalho;
  }

  // Drops what the last request read; an empty buffer gives its memory back, since idle connections may be many.
  void compactar() {
    if (inicio >= entrada.size()) {
      std::string().swap(entrada);
    } else {
      entrada.erase(0, inicio);
    }
    inicio = 0;
    procuradoAte = 0;
    cabecalho = 0;
  }
};

void enderecoDe(int fd, bool remoto, std::string& ip, int& porta) {
  sockaddr_storage endereco{};
  socklen_t tamanho = sizeof endereco;
  auto* sa = reinterpret_cast<sockaddr*>(&endereco);
  if ((remoto ? getpeername(fd, sa, &tamanho) : getsockname(fd, sa, &tamanho)) != 0) return;
  char host[NI_MAXHOST];
  char servico[NI_MAXSERV];
  if (getnameinfo(sa, tamanho, host, sizeof host, servico, sizeof servico, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    porta = std::atoi(servico);
  }
}

bool esperarSocket(int fd, short evento, int ms) {
  pollfd p{fd, evento, 0};
  for (;;) {
    int n = ::poll(&p, 1, ms);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && (p.revents & (evento | POLLHUP | POLLERR));
  }
}

bool comecaSemCaixa(std::string_view texto, std::string_view prefixo) {
  if (texto.size() < prefixo.size()) return false;
  for (std::size_t i = 0; i < prefixo.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(texto[i])) != prefixo[i]) return false;
  }
  return true;
}

// Whether a response head says the connection ends after it (HTTP requires the server to close it then).
bool cabecalhoFechaConexao(std::string_view cabecalho) {
  std::size_t linha = cabecalho.find("\r\n");
  while (linha != std::string_view::npos && linha + 2 < cabecalho.size()) {
    auto resto = cabecalho.substr(linha + 2);
    if (comecaSemCaixa(resto, "connection:")) {
      auto valor = resto.substr(11, resto.find("\r\n") - 11);
      while (!valor.empty() && valor.front() == ' ') valor.remove_prefix(1);
      return comecaSemCaixa(valor, "close");
    }
    linha = cabecalho.find("\r\n", linha + 2);
  }
  return false;
}

// One request's view of its connection for the library: reads first what the watching thread already
// received, then the socket, each wait bounded by the server's read and write timeouts.
class FluxoConexao final : public httplib::Stream {
 public:
  FluxoConexao(Conexao& conexao, int msLeitura, int msEscrita)
      : c_(conexao), msLeitura_(msLeitura), msEscrita_(msEscrita) {}

  bool is_readable() const override {
    return c_.pendentes() > 0 || (descarregar() && esperarSocket(c_.fd, POLLIN, msLeitura_));
  }
  bool is_writable() const override { return esperarSocket(c_.fd, POLLOUT, msEscrita_); }

  ssize_t read(char* destino, size_t tamanho) override {
    if (c_.pendentes() == 0) {
      if (!descarregar()) return -1;
      c_.entrada.clear();
      c_.inicio = c_.procuradoAte = c_.cabecalho = 0;
      c_.entrada.resize(kBlocoLeitura);
      ssize_t lidos = -1;
      for (;;) {
        lidos = ::recv(c_.fd, c_.entrada.data(), c_.entrada.size(), 0);
        if (lidos >= 0) break;
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && esperarSocket(c_.fd, POLLIN, msLeitura_)) continue;
        break;
      }
      c_.entrada.resize(static_cast<std::size_t>(std::max<ssize_t>(lidos, 0)));
      if (lidos <= 0) return lidos;
    }
    const std::size_t n = std::min(tamanho, c_.pendentes());
    std::memcpy(destino, c_.entrada.data() + c_.inicio, n);
    c_.inicio += n;
    lidos_ += n;
    return static_cast<ssize_t>(n);
  }

  // Small writes are held and leave with the next one, so a response's head and a small body go out in one
  // call; everything held leaves before any read (a 100 Continue must reach the client) and at the end of
  // each request (descarregar).
  ssize_t write(const char* dados, size_t tamanho) override {
    // The library writes a response's head in one piece: note whether it closes the connection. Interim
    // answers (100 Continue) come before the real head.
    if (aguardandoCabecalho_ && tamanho >= 12 && std::string_view(dados, 7) == "HTTP/1.") {
      std::string_view cabecalho(dados, tamanho);
      cabecalho = cabecalho.substr(0, cabecalho.find(kFimCabecalho));
      if (cabecalho.size() > 9 && cabecalho[9] != '1') aguardandoCabecalho_ = false;
      fechar_ = fechar_ || cabecalhoFechaConexao(cabecalho);
    }
    if (retido_.size() + tamanho <= kJuntarAte) {
      retido_.append(dados, tamanho);
      return static_cast<ssize_t>(tamanho);
    }
    const bool enviado = enviarTudo(dados, tamanho);
    retido_.clear();
    return enviado ? static_cast<ssize_t>(tamanho) : -1;
  }

  // Sends what is held; false when the connection failed.
  bool descarregar() const {
    if (retido_.empty()) return true;
    const bool enviado = enviarTudo(nullptr, 0);
    retido_.clear();
    return enviado;
  }

  void get_remote_ip_and_port(std::string& ip, int& porta) const override {
    ip = c_.ipRemoto;
    porta = c_.portaRemota;
  }
  void get_local_ip_and_port(std::string& ip, int& porta) const override {
    ip = c_.ipLocal;
    porta = c_.portaLocal;
  }
  socket_t socket() const override { return c_.fd; }

  bool respostaFechaConexao() const { return fechar_; }
  std::size_t bytesLidos() const { return lidos_; }

 private:
  static constexpr std::size_t kJuntarAte = 16 * 1024;

  // What is held, then `dados`, in as few calls as the socket takes.
  bool enviarTudo(const char* dados, std::size_t tamanho) const {
    iovec partes[2] = {{retido_.data(), retido_.size()}, {const_cast<char*>(dados), tamanho}};
    iovec* parte = partes;
    int restantes = tamanho > 0 ? 2 : 1;
    while (restantes > 0) {
      if (parte->iov_len == 0) {
        ++parte;
        --restantes;
        continue;
      }
      msghdr mensagem{};
      mensagem.msg_iov = parte;
      mensagem.msg_iovlen = static_cast<std::size_t>(restantes);
      ssize_t n = ::sendmsg(c_.fd, &mensagem, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && esperarSocket(c_.fd, POLLOUT, msEscrita_)) continue;
      if (n <= 0) return false;
      auto enviados = static_cast<std::size_t>(n);
      while (restantes > 0 && enviados >= parte->iov_len) {
        enviados -= parte->iov_len;
        ++parte;
        --restantes;
      }
      if (restantes > 0) {
        parte->iov_base = static_cast<char*>(parte->iov_base) + enviados;
        parte->iov_len -= enviados;
      }
    }
    return true;
  }

  Conexao& c_;
  int msLeitura_;
  int msEscrita_;
  mutable std::string retido_;
  std::size_t lidos_ = 0;
  bool aguardandoCabecalho_ = true;
  bool fechar_ = false;
};

// Runs the accept loop's task on the accept thread itself: handing a connection to the portaria is quick.
class FilaImediata final : public httplib::TaskQueue {
 public:
  explicit FilaImediata(std::function<void()> aoEncerrar) : aoEncerrar_(std::move(aoEncerrar)) {}
  void enqueue(std::function<void()> tarefa) override { tarefa(); }
  void shutdown() override { aoEncerrar_(); }

 private:
  std::function<void()> aoEncerrar_;
};

int milissegundos(time_t segundos, time_t microssegundos) {
  return static_cast<int>(segundos * 1000 + microssegundos / 1000);
}

}  // namespace

// A pool of request threads that are also the watchers: each waits on the one epoll set, and the thread that
// takes a connection's event reads what came and, once the head is whole, serves the request itself before
// waiting again. No hand-over from a watching thread to a request thread, so no wake-up between them: on this
// kind of machine that hand-over cost more than serving a small file.
//
// Every connection is, at any moment, either armed (in epoll, in `armadas_` under its id, with its deadline in
// `prazos_`) or claimed by one thread. A thread claims a connection by taking it out of `armadas_` under
// `mutex_`; an event whose id is no longer there (the connection expired meanwhile) is ignored. Epoll hands
// each event to one thread (one-shot), and the deadline check claims the same way, so a connection is never
// touched by two threads.
class ServidorComPortaria::Portaria {
 public:
  Portaria(ServidorComPortaria& servidor, const LimitesConexao& limites)
      : servidor_(servidor), limites_(limites) {
    if (limites_.maxConexoes == 0) {
      rlimit limite{};
      getrlimit(RLIMIT_NOFILE, &limite);
      const auto arquivos = static_cast<std::size_t>(limite.rlim_cur);
      // Room left for the database, the photo files and the log.
      limites_.maxConexoes = arquivos > 512 ? arquivos - 256 : arquivos / 2;
    }
    limites_.maxTrabalhadores = std::max<std::size_t>(limites_.maxTrabalhadores, 1);
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    despertador_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || despertador_ < 0) throw std::runtime_error("não foi possível preparar a espera de conexões");
    // Level-triggered and never read: once written, every waiting thread sees it and leaves.
    epoll_event evento{};
    evento.events = EPOLLIN;
    evento.data.u64 = kIdDespertador;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, despertador_, &evento);
    iniciais_ = std::min<std::size_t>(std::max<std::size_t>(std::thread::hardware_concurrency() * 2, 2),
                                      limites_.maxTrabalhadores);
    for (std::size_t i = 0; i < iniciais_; ++i) crescer();
    supervisor_ = std::thread([this] { supervisionar(); });
  }

  ~Portaria() {
    {
      std::lock_guard trava(mutex_);
      encerrando_ = true;
    }
    std::uint64_t um = 1;
    [[maybe_unused]] auto escrito = ::write(despertador_, &um, sizeof um);
    supervisor_.join();
    std::vector<std::thread> trabalhadores;
    {
      std::lock_guard trava(mutexTrabalhadores_);
      trabalhadores.swap(trabalhadores_);
    }
    for (auto& trabalhador : trabalhadores) trabalhador.join();
    // Stopping: the connections waiting for a head are closed; those being served ended with their thread.
    for (auto& [id, conexao] : armadas_) fechar(conexao);
    armadas_.clear();
    prazos_.clear();
    close(despertador_);
    close(epoll_);
  }

  // On the accept thread: the new connection waits for its first head.
  void adotar(int fd) {
    if (abertas_.fetch_add(1) >= limites_.maxConexoes) {
      --abertas_;
      close(fd);
      return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto* conexao = new Conexao;
    conexao->fd = fd;
    enderecoDe(fd, true, conexao->ipRemoto, conexao->portaRemota);
    enderecoDe(fd, false, conexao->ipLocal, conexao->portaLocal);
    conexao->requisicoesRestantes = std::max<std::size_t>(servidor_.keep_alive_max_count_, 1);
    std::unique_lock trava(mutex_);
    conexao->id = proximoId_++;
    if (encerrando_ || !armar(conexao, Relogio::now() + limites_.prazoCabecalho, EPOLL_CTL_ADD)) {
      trava.unlock();
      fechar(conexao);
    }
  }

 private:
  static constexpr std::uint64_t kIdDespertador = 0;

  // With `mutex_` held. The event may reach another thread before this returns; it waits for `mutex_`.
  bool armar(Conexao* conexao, Relogio::time_point prazo, int operacao) {
    conexao->prazo = prazo;
    armadas_.emplace(conexao->id, conexao);
    prazos_.emplace(prazo, conexao->id);
    epoll_event evento{};
    evento.events = EPOLLIN | EPOLLONESHOT;
    evento.data.u64 = conexao->id;
    if (epoll_ctl(epoll_, operacao, conexao->fd, &evento) == 0) return true;
    armadas_.erase(conexao->id);
    prazos_.erase({prazo, conexao->id});
    return false;
  }

  // The armed connection with this id, now this thread's; null when another thread (the deadline check) took it.
  Conexao* reclamar(std::uint64_t id) {
    std::lock_guard trava(mutex_);
    auto achada = armadas_.find(id);
    if (achada == armadas_.end()) return nullptr;
    Conexao* conexao = achada->second;
    armadas_.erase(achada);
    prazos_.erase({conexao->prazo, id});
    return conexao;
  }

  // Back to waiting (for the rest of a head, or for the next request), or closed when that fails or the server
  // is stopping.
  void devolver(Conexao* conexao, Relogio::time_point prazo) {
    std::unique_lock trava(mutex_);
    if (!encerrando_ && armar(conexao, prazo, EPOLL_CTL_MOD)) return;
    trava.unlock();
    fechar(conexao);
  }

  void fechar(Conexao* conexao) {
    close(conexao->fd);
    delete conexao;
    --abertas_;
  }

  // A short answer before closing, for a head that did not come whole; best effort, never waiting.
  void recusar(Conexao* conexao, int status, std::string_view razao, std::string_view detail, std::string_view codigo) {
    const std::string corpo =
        "{\"detail\":\"" + std::string(detail) + "\",\"codigo\":\"" + std::string(codigo) + "\"}";
    const std::string resposta = "HTTP/1.1 " + std::to_string(status) + " " + std::string(razao) +
                                 "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                                 std::to_string(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
    [[maybe_unused]] auto enviados = ::send(conexao->fd, resposta.data(), resposta.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(conexao->fd, SHUT_WR);
  }

  void recusarGrande(Conexao* conexao) {
    recusar(conexao, 431, "Request Header Fields Too Large", "O cabeçalho da requisição é grande demais.",
            "cabecalho_grande_demais");
  }

  // One more thread, while under the bound; it starts out waiting.
  void crescer() {
    std::lock_guard trava(mutexTrabalhadores_);
    if (trabalhadores_.size() >= limites_.maxTrabalhadores) return;
    {
      std::lock_guard travaEstado(mutex_);
      if (encerrando_) return;
    }
    ++ociosos_;
    try {
      trabalhadores_.emplace_back([this] { trabalhar(); });
    } catch (const std::system_error&) {
      --ociosos_;  // no thread to be had now: the running ones take the connections in turn
    }
  }

  bool encerrando() {
    std::lock_guard trava(mutex_);
    return encerrando_;
  }

  void trabalhar() {
    std::vector<char> bloco(kBlocoLeitura);
    // One event at a time: a thread serving a long request must not sit on other connections' events.
    epoll_event evento{};
    int esperasVazias = 0;
    for (;;) {
      const int n = epoll_wait(epoll_, &evento, 1, kEsperaMaximaMs);
      if (n == 1 && evento.data.u64 == kIdDespertador) break;
      if (n == 1) {
        esperasVazias = 0;
        if (auto* conexao = reclamar(evento.data.u64)) receber(conexao, bloco);
      }
      if (n <= 0 && encerrando()) break;
      if (n == 0 && ++esperasVazias >= kEsperasAteSair && aposentar()) return;  // touches nothing of ours after
      expirarSeFor();
    }
    --ociosos_;
  }

  // A thread added for a burst of slow requests leaves after a while with nothing to do, down to the initial
  // count, so the threads left do not take turns on the cores and the database's connections for nothing.
  // False when it must stay (or the server is stopping and will join it).
  bool aposentar() {
    std::lock_guard trava(mutexTrabalhadores_);
    if (trabalhadores_.size() <= iniciais_) return false;
    const auto eu = std::find_if(trabalhadores_.begin(), trabalhadores_.end(),
                                 [](const std::thread& t) { return t.get_id() == std::this_thread::get_id(); });
    if (eu == trabalhadores_.end()) return false;
    eu->detach();
    trabalhadores_.erase(eu);
    --ociosos_;
    return true;
  }

  // Reads what came; a whole head is served on this thread, a partial one goes back to waiting.
  void receber(Conexao* conexao, std::vector<char>& bloco) {
    for (;;) {
      ssize_t n = ::recv(conexao->fd, bloco.data(), bloco.size(), 0);
      if (n > 0) {
        conexao->entrada.append(bloco.data(), static_cast<std::size_t>(n));
        if (conexao->ociosa) {
          // A kept-alive connection's next request has begun: its head has the usual time from now.
          conexao->ociosa = false;
          conexao->prazo = Relogio::now() + limites_.prazoCabecalho;
        }
        const std::size_t cabecalho = conexao->procurarCabecalho();
        if (cabecalho > 0 && cabecalho <= limites_.maxBytesCabecalho) {
          --ociosos_;
          atender(conexao);
          ++atendidas_;
          ++ociosos_;
          return;
        }
        if (cabecalho > 0 || conexao->pendentes() > limites_.maxBytesCabecalho) {
          recusarGrande(conexao);
          fechar(conexao);
          return;
        }
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return devolver(conexao, conexao->prazo);
      fechar(conexao);  // the client closed it, or it failed
      return;
    }
  }

  // A thread is added only when every one is busy, events wait, and no request ended for a while: all of them
  // serving requests that take long (uploads, a slow database). Not for a stream of quick ones, which more
  // threads would only slow down by taking turns on the cores and the database's connections.
  void supervisionar() {
    std::uint64_t vistas = atendidas_.load();
    while (!encerrando()) {
      std::this_thread::sleep_for(kIntervaloSupervisao);
      const std::uint64_t agora = atendidas_.load();
      pollfd prontos{epoll_, POLLIN, 0};
      if (agora == vistas && ociosos_.load() == 0 && ::poll(&prontos, 1, 0) > 0) crescer();
      vistas = agora;
    }
  }

  // Deadlines are checked by whichever thread wakes, at most every so often; a deadline is kept within
  // kEsperaMaximaMs, since every waiting thread wakes at least that often.
  void expirarSeFor() {
    const auto agora = Relogio::now().time_since_epoch().count();
    auto ultima = ultimaVerificacao_.load(std::memory_order_relaxed);
    if (agora - ultima < kIntervaloVerificacao.count()) return;
    if (!ultimaVerificacao_.compare_exchange_strong(ultima, agora)) return;
    std::vector<Conexao*> vencidas;
    {
      std::lock_guard trava(mutex_);
      const auto limite = Relogio::now();
      while (!prazos_.empty() && prazos_.begin()->first <= limite) {
        const auto id = prazos_.begin()->second;
        prazos_.erase(prazos_.begin());
        auto achada = armadas_.find(id);
        if (achada == armadas_.end()) continue;
        vencidas.push_back(achada->second);
        armadas_.erase(achada);
      }
    }
    for (auto* conexao : vencidas) {
      // Nothing received: an idle connection that simply ends. Part of a head: the client is told why.
      if (conexao->pendentes() > 0) {
        recusar(conexao, 408, "Request Timeout", "A requisição demorou demais para chegar.", "requisicao_demorada");
      }
      fechar(conexao);
    }
  }

  // The connection's requests while their heads are already here; then back to waiting, or closed.
  void atender(Conexao* conexao) {
    const int msLeitura = milissegundos(servidor_.read_timeout_sec_, servidor_.read_timeout_usec_);
    const int msEscrita = milissegundos(servidor_.write_timeout_sec_, servidor_.write_timeout_usec_);
    for (;;) {
      bool manter = false;
      try {
        FluxoConexao fluxo(*conexao, msLeitura, msEscrita);
        bool clientePediuFim = false;
        const bool ultima = conexao->requisicoesRestantes <= 1;
        const std::size_t cabecalho = conexao->cabecalho;
        const bool ok = servidor_.process_request(fluxo, ultima, clientePediuFim, nullptr) && fluxo.descarregar();
        --conexao->requisicoesRestantes;
        // A head the library stopped reading halfway (a malformed line) leaves no telling where the next
        // request starts: such a connection ends with its answer.
        manter = ok && !ultima && !clientePediuFim && !fluxo.respostaFechaConexao() &&
                 fluxo.bytesLidos() >= cabecalho;
      } catch (...) {
        manter = false;
      }
      if (!manter) {
        fechar(conexao);
        return;
      }
      conexao->compactar();
      // A pipelined head already here is served at once.
      const std::size_t seguinte = conexao->procurarCabecalho();
      if (seguinte == 0) break;
      if (seguinte > limites_.maxBytesCabecalho) {
        recusarGrande(conexao);
        fechar(conexao);
        return;
      }
    }
    conexao->ociosa = conexao->pendentes() == 0;
    const auto espera = conexao->ociosa ? std::chrono::milliseconds(
                                              std::max<time_t>(servidor_.keep_alive_timeout_sec_, 1) * 1000)
                                        : limites_.prazoCabecalho;
    devolver(conexao, Relogio::now() + espera);
  }

  static constexpr std::chrono::steady_clock::duration kIntervaloVerificacao = std::chrono::milliseconds(50);
  static constexpr std::chrono::milliseconds kIntervaloSupervisao{20};
  // Waits of kEsperaMaximaMs with no event before an added thread leaves: 10 s.
  static constexpr int kEsperasAteSair = 40;

  ServidorComPortaria& servidor_;
  LimitesConexao limites_;
  int epoll_ = -1;
  int despertador_ = -1;
  std::atomic<std::size_t> abertas_ = 0;

  std::mutex mutex_;
  std::unordered_map<std::uint64_t, Conexao*> armadas_;
  std::set<std::pair<Relogio::time_point, std::uint64_t>> prazos_;
  std::uint64_t proximoId_ = 1;
  bool encerrando_ = false;
  std::atomic<Relogio::rep> ultimaVerificacao_ = 0;

  std::mutex mutexTrabalhadores_;
  std::vector<std::thread> trabalhadores_;
  std::size_t iniciais_ = 2;
  std::atomic<int> ociosos_ = 0;  // threads waiting for an event (or about to)
  std::atomic<std::uint64_t> atendidas_ = 0;  // connections served (one or more requests each)
  std::thread supervisor_;
};

ServidorComPortaria::ServidorComPortaria(LimitesConexao limites) : limites_(limites) {
  set_tcp_nodelay(true);  // replies leave at once; accepted sockets inherit it from the listening one
  // A browser opening a gallery asks for dozens of images on a few connections: each is reused for many of
  // them instead of a new connection every five requests (the library's default).
  set_keep_alive_max_count(100);
  new_task_queue = [this] {
    portaria_ = std::make_unique<Portaria>(*this, limites_);
    return new FilaImediata([this] { portaria_.reset(); });
  };
}

ServidorComPortaria::~ServidorComPortaria() = default;

bool ServidorComPortaria::process_and_close_socket(socket_t socket) {
  portaria_->adotar(socket);
  return true;
}

std::size_t elevarLimiteArquivos() {
  rlimit limite{};
  if (getrlimit(RLIMIT_NOFILE, &limite) != 0) return 0;
  if (limite.rlim_cur < limite.rlim_max) {
    rlimit novo = limite;
    novo.rlim_cur = limite.rlim_max == RLIM_INFINITY ? 1 << 20 : limite.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &novo) == 0) limite = novo;
  }
  return static_cast<std::size_t>(limite.rlim_cur);
}

}  // namespace estudix::vitrine
