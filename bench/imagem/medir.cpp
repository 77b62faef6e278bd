// bench-imagem-medir: runs a command and reports its wall time and the peak memory of the whole process
// tree (the sum of the resident sizes of every live descendant, sampled every 20 ms, and never less than the
// largest single process reported by the kernel at exit), and the CPU time the tree used.
// Prints on stderr: segundos=S pico_mb=M cpu_s=C
#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

// pid -> (parent, resident KB) of every process on the system, from the one-line stat files.
std::map<int, std::pair<int, long>> processos() {
  static const long kbPorPagina = sysconf(_SC_PAGESIZE) / 1024;
  std::map<int, std::pair<int, long>> mapa;
  DIR* proc = opendir("/proc");
  if (!proc) return mapa;
  while (dirent* e = readdir(proc)) {
    const int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream arquivo(std::string("/proc/") + e->d_name + "/stat");
    std::string stat;
    std::getline(arquivo, stat);
    const auto fim = stat.rfind(')');  // the command name may hold spaces
    if (fim == std::string::npos) continue;
    std::istringstream campos(stat.substr(fim + 2));
    std::string campo;
    int pai = -1;
    long paginas = 0;
    // After the name: state(3) ppid(4) ... rss(24).
    for (int i = 3; i <= 24 && campos >> campo; ++i) {
      if (i == 4) pai = std::atoi(campo.c_str());
      if (i == 24) paginas = std::atol(campo.c_str());
    }
    if (pai >= 0) mapa[pid] = {pai, paginas * kbPorPagina};
  }
  closedir(proc);
  return mapa;
}

long residenteDaArvore(int raiz) {
  const auto mapa = processos();
  std::set<int> arvore = {raiz};
  bool mudou = true;
  while (mudou) {
    mudou = false;
    for (const auto& [pid, info] : mapa)
      if (!arvore.count(pid) && arvore.count(info.first)) mudou = arvore.insert(pid).second;
  }
  long total = 0;
  for (int pid : arvore)
    if (mapa.count(pid)) total += mapa.at(pid).second;
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: bench-imagem-medir COMANDO [ARGUMENTOS...]\n");
    return 2;
  }
  const auto inicio = std::chrono::steady_clock::now();
  const pid_t filho = fork();
  if (filho == 0) {
    execvp(argv[1], argv + 1);
    std::perror("execvp");
    _exit(127);
  }
  long pico = 0;
  int estado = 0;
  for (;;) {
    const pid_t r = waitpid(filho, &estado, WNOHANG);
    if (r == filho) break;
    pico = std::max(pico, residenteDaArvore(filho));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  rusage uso{};
  getrusage(RUSAGE_CHILDREN, &uso);
  pico = std::max(pico, uso.ru_maxrss);
  // CPU time of every waited-for descendant: unlike wall time, it hardly moves with other load on the machine.
  const double cpu = uso.ru_utime.tv_sec + uso.ru_stime.tv_sec + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
  std::fprintf(stderr, "segundos=%.3f pico_mb=%.1f cpu_s=%.3f\n", segundos, pico / 1024.0, cpu);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : 1;
}
