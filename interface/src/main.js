import { createApp } from 'vue'
import './styles/main.css'
import App from './App.vue'
import { criarRouter } from './router'

createApp(App).use(criarRouter()).mount('#app')
