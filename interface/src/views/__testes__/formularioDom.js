/**
 * Driving a mounted dialog's form through the DOM, as a person would: typing into fields by id (a select
 * gets a change), submitting the form, and reading the message a field's aria-describedby points to.
 */
import { flushPromises } from '@vue/test-utils'
import { nextTick } from 'vue'

export function campo(id) {
  return document.getElementById(id)
}

export async function preencher(valores) {
  for (const [id, valor] of Object.entries(valores)) {
    const elemento = campo(id)
    elemento.value = valor
    elemento.dispatchEvent(new Event(elemento.tagName === 'SELECT' ? 'change' : 'input'))
  }
  await nextTick()
}

export async function enviarFormulario(id) {
  campo(id).dispatchEvent(new Event('submit'))
  await flushPromises()
}

export function erroDe(id) {
  const descritor = campo(id).getAttribute('aria-describedby')
  return descritor ? document.getElementById(descritor)?.textContent.trim() : undefined
}
