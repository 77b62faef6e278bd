/**
 * Form helpers of the sessions module.
 */

// Numbers are read by the one shared rule of every form.
export { lerNumero } from '@/utils/numeros'
