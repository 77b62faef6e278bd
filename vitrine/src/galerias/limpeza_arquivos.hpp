#pragma once
// Removing the files nothing uses any more, off the request path. A version that goes off the air (replaced by
// a confirmed one, or a pending one replaced by a new manifest) queues its files in the database
// (`arquivos_a_conferir`); this job takes them in small batches, forgets each one its account no longer refers
// to, and removes the bytes of those no account holds. A confirm therefore costs what its own versions hold,
// whatever the size of the account.
//
// Every process runs the job on its own timer and wakes it at once after its own confirms. Several processes
// may run it together: a batch is one transaction (the queue rows it deletes are its claim; a second process
// taking the same rows conflicts and retries, finding them gone), and the bytes leave the disk under the
// storage's lock, the same one under which an upload puts a file in place with its registration.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "armazenamento/armazenamento.hpp"
#include "comum/registro.hpp"
#include "galerias/galerias.hpp"

namespace estudix::vitrine {

class LimpezaArquivos {
 public:
  LimpezaArquivos(Galerias& galerias, Armazenamento& armazenamento, Registro& registro)
      : galerias_(galerias), armazenamento_(armazenamento), registro_(registro) {}

  // Empties the queue in batches of `lote`; how many files left the disk.
  std::size_t limpar(std::size_t lote = 200);

  // Asks the job's thread to run now (after a confirm); returns at once.
  void avisar();

  // Runs `limpar` every `intervalo` and whenever `avisar` is called, until the returned thread is destroyed.
  std::jthread iniciar(std::chrono::seconds intervalo);

 private:
  Galerias& galerias_;
  Armazenamento& armazenamento_;
  Registro& registro_;
  std::mutex trava_;
  std::condition_variable_any acordar_;
  bool avisado_ = false;
};

}  // namespace estudix::vitrine
